#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A print scheduler of the tests' own: cupsd with its own configuration, spool, cache, state
// and log folders under a temporary folder, listening on a Unix socket there, with two queues
// ("xk-default", the default, and "xk-second") of a printer that takes PDF as it is and whose
// device is a file (/dev/null). The test process's
// print service (Qt's printers and the program's jobs) is pointed at it through CUPS_SERVER
// before anything asks for a printer; the machine's own print service is never touched. As
// root the scheduler runs its jobs as the unprivileged user lp. Job files are kept, so that
// the tests can count the pages that arrived.
class ThrowawayPrintService {
public:
    static constexpr const char* kDefaultQueue = "xk-default";
    static constexpr const char* kSecondQueue = "xk-second";

    // Starts the scheduler; false with the reason when it cannot (cupsd not installed).
    bool start();
    void stop();
    bool running() const { return m_cupsd && m_cupsd->state() == QProcess::Running; }
    QString whyNot() const { return m_whyNot; }

    // The queues as the tests found them: both there, accepting jobs, "xk-default" the default.
    bool restoreQueues();
    bool addQueue(const QString& queue);
    bool removeQueue(const QString& queue);
    bool rejectJobs(const QString& queue); // as cupsreject does
    bool acceptJobs(const QString& queue);

    struct Job {
        int id = 0;
        QString queue;
        QString title;
        int pages = -1; // counted in the job's file; -1 when it cannot be read
        QString media;  // the job's "media" attribute as the scheduler keeps it; empty when none
        bool orientationRequested = false; // whether the job carries "orientation-requested"
    };
    // The jobs the scheduler took after the job `afterId`, oldest first.
    QList<Job> jobsAfter(int afterId) const;
    int lastJobId() const;

    // The process-wide scheduler of the test executable.
    static ThrowawayPrintService& instance();

private:
    bool run(const QString& program, const QStringList& args);
    QString m_whyNot;
    QString m_sbin;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_cupsd;
};

// The pages of a PDF file (its page objects).
int PdfPageCount(const QByteArray& pdf);
