/*
 * Runs a private CUPS scheduler for the tests and reads back what reached it. start() writes the
 * configuration, points the environment at the scheduler's socket, launches cupsd, waits until it
 * listens and then makes the queues. Changes to the queues go through the CUPS command-line tools,
 * while jobs are read through libcups and from the files kept in the spool. The temporary folder
 * and the process are the shared state: the folder must exist before queues are added or jobs
 * read, and stop() ends the process before it removes the folder.
 */
#include "tests/printing/ThrowawayPrintService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Replaces any earlier content. The file is closed when f goes out of scope, so its text is on
// disk before cupsd or lpadmin reads it.
bool WriteFile(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

// The job's paper and orientation attributes, as the scheduler answers Get-Job-Attributes.
void ReadJobAttributes(ThrowawayPrintService::Job& job) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job.id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // Names only the two attributes the tests check; the count 2 in the call below must match this
    // array.
    static const char* const wanted[] = {"media", "orientation-requested"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    // cupsDoRequest() frees the request itself, so only the response is deleted here. Without a
    // response the job keeps its defaults: empty media and no orientation.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return;
    // IPP_TAG_ZERO accepts a value of whatever type, as media can be sent as a keyword or as a
    // name.
    if (ipp_attribute_t* media = ippFindAttribute(response, "media", IPP_TAG_ZERO)) {
        char text[256] = {};
        ippAttributeString(media, text, sizeof text);
        job.media = QString::fromUtf8(text);
    }
    // Only the presence counts: an orientation of any value means that the job asked for one.
    job.orientationRequested = ippFindAttribute(response, "orientation-requested", IPP_TAG_ZERO) != nullptr;
    ippDelete(response);
}

} // namespace

int PdfPageCount(const QByteArray& pdf) {
    // The lookahead keeps the page tree out of the count: "/Type /Page" followed by a line break
    // matches, "/Type /Pages" does not. The bytes are searched as they stand, so the page objects
    // must not be inside compressed streams.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    int n = 0;
    // Latin-1 turns each byte into one character, so binary content in the PDF cannot upset the
    // conversion.
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++n;
    return n;
}

ThrowawayPrintService& ThrowawayPrintService::instance() {
    // Made on the first call and kept until the process ends, so the environment and the fixtures
    // see the same scheduler.
    static ThrowawayPrintService service;
    return service;
}

bool ThrowawayPrintService::start() {
    // These folders are often not on an ordinary user's PATH. Given a list, findExecutable() looks
    // only there.
    const QStringList sbin = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")};
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), sbin);
    const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), sbin);
    if (cupsd.isEmpty() || lpadmin.isEmpty()) {
        m_whyNot = QStringLiteral("CUPS is not installed (cupsd, lpadmin); scripts/install-deps.sh installs it");
        return false;
    }
    // run() takes its tools from the folder of lpadmin, so cupsaccept and cupsreject must be there
    // too.
    m_sbin = QFileInfo(lpadmin).absolutePath();
    // Started as root, cupsd needs another user for its jobs; started as an ordinary user it
    // cannot switch and keeps that user.
    const bool root = geteuid() == 0;
    if (root && !getpwnam("lp")) {
        m_whyNot = QStringLiteral("there is no user lp to run the print jobs as");
        return false;
    }
    // A short folder: the socket's path must fit a Unix socket address.
    m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/xk-cups-XXXXXX"));
    if (!m_dir->isValid()) {
        m_whyNot = QStringLiteral("cannot make a folder for the scheduler");
        return false;
    }
    const QString base = m_dir->path();
    // The scheduler's job user must reach its folders.
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const char* sub : {"etc", "spool", "spool/tmp", "cache", "state", "log", "home"})
        QDir(base).mkpath(QLatin1String(sub));
    // The same path goes into Listen, CUPS_SERVER and the probe below; they must agree or the
    // clients would miss this scheduler.
    const QString socket = base + QStringLiteral("/sock");
    WriteFile(base + QStringLiteral("/etc/cupsd.conf"),
              QStringLiteral("Listen %1\n"
                             "Browsing No\n"
                             "WebInterface No\n"
                             "DefaultAuthType None\n"
                             "LogLevel warn\n"
                             "PreserveJobFiles Yes\n"
                             "ErrorPolicy abort-job\n"
                             "<Policy default>\n"
                             "  JobPrivateAccess all\n  JobPrivateValues none\n"
                             "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                             "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                             "</Policy>\n")
                  .arg(socket));
    // One arg() call replaces every %1, which keeps the scheduler's files under the temporary
    // folder. FileDevice permits queues whose device is a file, as addQueue() makes them.
    QString files = QStringLiteral("ServerRoot %1/etc\n"
                                   "RequestRoot %1/spool\n"
                                   "TempDir %1/spool/tmp\n"
                                   "CacheDir %1/cache\n"
                                   "StateDir %1/state\n"
                                   "ErrorLog %1/log/error_log\n"
                                   "AccessLog %1/log/access_log\n"
                                   "PageLog %1/log/page_log\n"
                                   "FileDevice Yes\n")
                        .arg(base);
    if (root)
        files += QStringLiteral("User lp\nGroup lp\n");
    WriteFile(base + QStringLiteral("/etc/cups-files.conf"), files);
    // A printer that takes PDF as it is (Qt's print support lists a queue only with a PPD).
    WriteFile(base + QStringLiteral("/pdf-file.ppd"),
              QStringLiteral("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                             "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"XKPDF.PPD\"\n"
                             "*Manufacturer: \"XK\"\n*Product: \"(PDF File)\"\n*ModelName: \"PDF File\"\n"
                             "*ShortNickName: \"PDF File\"\n*NickName: \"PDF File\"\n*PSVersion: \"(3010.000) 0\"\n"
                             "*LanguageLevel: \"3\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n*FileSystem: False\n"
                             "*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
                             "*cupsFilter: \"application/pdf 0 -\"\n"
                             "*OpenUI *PageSize/Page Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
                             "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                             "*PageSize A5/A5: \"<</PageSize[420 595]>>setpagedevice\"\n*CloseUI: *PageSize\n"
                             "*OpenUI *PageRegion/Page Region: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
                             "*DefaultPageRegion: A4\n*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                             "*PageRegion A5/A5: \"<</PageSize[420 595]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
                             "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
                             "*ImageableArea A5/A5: \"0 0 420 595\"\n*DefaultPaperDimension: A4\n"
                             "*PaperDimension A4/A4: \"595 842\"\n*PaperDimension A5/A5: \"420 595\"\n"));

    // This process and the tools it starts talk to this scheduler only, with no client
    // configuration or per-user default printer of the machine's.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    // The environment is set before cupsd and the tools start, since child processes inherit it.
    qputenv("CUPS_SERVERROOT", (base + QStringLiteral("/etc")).toLocal8Bit());
    qputenv("HOME", (base + QStringLiteral("/home")).toLocal8Bit());
    // Either variable would override the scheduler's default printer, and kDefaultQueue would no
    // longer be the one chosen.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");

    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground. Otherwise it would detach, and running() and stop()
    // would be watching a process that had already ended.
    m_cupsd->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), base + QStringLiteral("/etc/cupsd.conf"),
                           QStringLiteral("-s"), base + QStringLiteral("/etc/cups-files.conf")});
    if (!m_cupsd->waitForStarted(5000)) {
        m_whyNot = QStringLiteral("cupsd did not start: ") + m_cupsd->errorString();
        return false;
    }
    // A started process is not yet listening, so the socket is tried until it answers, for about
    // ten seconds at most. The loop also ends as soon as cupsd exits, so a bad configuration does
    // not use up the whole wait.
    const QDeadlineTimer deadline(10000);
    bool listening = false;
    while (!listening && !deadline.hasExpired() && m_cupsd->state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(socket);
        listening = probe.waitForConnected(200);
        if (!listening)
            QThread::msleep(50);
    }
    if (!listening) {
        // The output must be read before stop(), which destroys the process object that holds it.
        m_whyNot = QStringLiteral("cupsd did not listen on %1: %2").arg(socket, QString::fromLocal8Bit(m_cupsd->readAll()));
        stop();
        return false;
    }
    // On a new scheduler this creates the queues; later calls bring them back to the same state.
    if (!restoreQueues()) {
        m_whyNot = QStringLiteral("the test queues could not be made");
        stop();
        return false;
    }
    return true;
}

void ThrowawayPrintService::stop() {
    if (m_cupsd) {
        // Asks cupsd to end and kills it only after five seconds without an answer, so it normally
        // gets to shut down in order.
        if (m_cupsd->state() != QProcess::NotRunning) {
            m_cupsd->terminate();
            if (!m_cupsd->waitForFinished(5000)) {
                m_cupsd->kill();
                m_cupsd->waitForFinished(2000);
            }
        }
        m_cupsd.reset();
    }
    // Removes the folder with the spool and the socket, only after cupsd has gone. jobsAfter()
    // takes the missing folder as a sign that there is no scheduler.
    m_dir.reset();
}

bool ThrowawayPrintService::run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_sbin + QLatin1Char('/') + program, args);
    // A tool that cannot start or takes over ten seconds fails the first test. The exit code is
    // looked at last because it means something only after a normal exit.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s %s: %s", qPrintable(program), qPrintable(args.join(' ')), p.readAll().constData());
        return false;
    }
    return true;
}

bool ThrowawayPrintService::addQueue(const QString& queue) {
    // The -E must come after -p: there it enables the queue and makes it accept jobs, while before
    // -p it would ask for encryption. The PPD comes from the folder start() filled, so m_dir must
    // be set.
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), queue, QStringLiteral("-v"), QStringLiteral("file:///dev/null"), QStringLiteral("-P"),
                m_dir->path() + QStringLiteral("/pdf-file.ppd"), QStringLiteral("-D"), QStringLiteral("测试打印机"),
                QStringLiteral("-E")});
}

bool ThrowawayPrintService::removeQueue(const QString& queue) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
}

bool ThrowawayPrintService::rejectJobs(const QString& queue) {
    // The text after -r is stored as the queue's reason for rejecting jobs.
    return run(QStringLiteral("cupsreject"), {QStringLiteral("-r"), QStringLiteral("维护中"), queue});
}

bool ThrowawayPrintService::acceptJobs(const QString& queue) {
    return run(QStringLiteral("cupsaccept"), {queue});
}

bool ThrowawayPrintService::restoreQueues() {
    // Adding a queue that is there sets it up again, enabled and accepting jobs.
    return addQueue(QLatin1String(kDefaultQueue)) && addQueue(QLatin1String(kSecondQueue)) &&
           run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QLatin1String(kDefaultQueue)});
}

QList<ThrowawayPrintService::Job> ThrowawayPrintService::jobsAfter(int afterId) const {
    QList<Job> result;
    if (!m_dir)
        return result;
    // libcups allocates the array and cupsFreeJobs() releases it below; the strings are copied
    // into each Job before that.
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users and CUPS_WHICHJOBS_ALL includes finished ones, as a job
    // may be done before a test looks. On an error the count is not positive, so the loop is
    // skipped and the list is empty.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i) {
        if (jobs[i].id <= afterId)
            continue;
        Job job;
        job.id = jobs[i].id;
        job.queue = QString::fromUtf8(jobs[i].dest);
        job.title = QString::fromUtf8(jobs[i].title);
        // The spool names a job's first document by its id in five digits: job 7 is d00007-001. If
        // the file cannot be opened, pages stays at -1, which no expected count matches.
        QFile file(QStringLiteral("%1/spool/d%2-001").arg(m_dir->path()).arg(job.id, 5, 10, QLatin1Char('0')));
        if (file.open(QIODevice::ReadOnly))
            job.pages = PdfPageCount(file.readAll());
        ReadJobAttributes(job);
        result << job;
    }
    cupsFreeJobs(n, jobs);
    // Sorted by id, so callers can compare jobs with the order in which they printed and
    // lastJobId() can take the last one.
    std::sort(result.begin(), result.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return result;
}

int ThrowawayPrintService::lastJobId() const {
    const QList<Job> all = jobsAfter(0);
    // With no jobs yet it gives 0, and jobsAfter(0) then returns whatever arrives, since the
    // scheduler's ids start at 1.
    return all.isEmpty() ? 0 : all.last().id;
}
