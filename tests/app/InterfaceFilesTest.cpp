/*
 * Exercises the exchange of request and reply files with outside programs for card reading and
 * voice output, without starting such a program. The fixture points the exchange folders into a
 * temporary directory and replaces the sleep hook, so the other side's answer is written from
 * inside the code's own wait, on the same thread, and no real time passes. The hook adds up the
 * milliseconds, copies the requests when the sum is 600 and then may answer. Tests set the running
 * flags and the reply text, call the exchange, and look at the result, card number, messages and
 * files.
 */
#include "app/Globals.h"
#include "app/InterfaceFiles.h"
#include "platform/text/Gbk.h"
#include "tests/support/RecordingMessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// It returns void because ASSERT_TRUE can only be used in such functions. A failed open marks the
// test as failed but leaves only this helper, so the caller goes on. Without the Text flag the
// bytes, line ends included, reach the disk unchanged.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file and an empty one both give an empty array; the request table relies on this where
// no railway request is expected.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An insurance program beside the workstation: exchange folders, and a program that answers
// a request with a reply after the first wait.
class InterfaceFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // TearDown puts these back by position, so a new entry belongs at the end here, with the
        // matching index there.
        m_saved = {InsuranceExchangeDir, IniTLJK_DIR, IniYBJK_COMIN, IniTLJK_COMIN, IniICK_COMIN, IniVoiceShow,
                   ExePath, IniYBJK_EXE, IniTLJK_EXE};
        QDir(m_dir.path()).mkpath(QStringLiteral("yb"));
        QDir(m_dir.path()).mkpath(QStringLiteral("tl"));
        QDir(m_dir.path()).mkpath(QStringLiteral("exe"));
        InsuranceExchangeDir = m_dir.filePath(QStringLiteral("yb"));
        IniTLJK_DIR = m_dir.filePath(QStringLiteral("tl"));
        ExePath = m_dir.filePath(QStringLiteral("exe")) + QLatin1Char('/');
        IniYBJK_COMIN = IniTLJK_COMIN = QStringLiteral("1");
        IniICK_COMIN = QStringLiteral("1");
        InsuranceIfRunning = RailwayIfRunning = QStringLiteral("N");
        // The lambda holds a pointer to this fixture, so TearDown has to replace the hooks before
        // the object goes.
        InterfaceHooks().sleep = [this](int ms) {
            m_slept += ms;
            // The program reads the requests when the first wait ends.
            if (m_slept == 600) {
                m_request = readFile(ybFile("Request.txt"));
                m_railwayRequest = readFile(QDir(IniTLJK_DIR).filePath(QStringLiteral("Request.txt")));
            }
            // This comes after the copies above because answer() deletes the request. The
            // comparison with exactly 600 makes it happen once: the next wait of 200 brings the
            // sum to 800.
            if (m_answerAfterFirstWait && m_slept == 600)
                answer();
        };
    }
    void TearDown() override {
        InterfaceHooks() = InterfaceFileHooks{};
        InsuranceExchangeDir = m_saved[0];
        IniTLJK_DIR = m_saved[1];
        IniYBJK_COMIN = m_saved[2];
        IniTLJK_COMIN = m_saved[3];
        IniICK_COMIN = m_saved[4];
        IniVoiceShow = m_saved[5];
        ExePath = m_saved[6];
        IniYBJK_EXE = m_saved[7];
        IniTLJK_EXE = m_saved[8];
        InsuranceIfRunning = RailwayIfRunning = QStringLiteral("N");
    }
    // The program reads the request, deletes it and writes its reply.
    void answer() {
        QFile::remove(QDir(InsuranceExchangeDir).filePath(QStringLiteral("Request.txt")));
        writeFile(QDir(InsuranceExchangeDir).filePath(QStringLiteral("reply.txt")), text::toGbk(m_reply));
    }
    QString ybFile(const char* name) const { return QDir(InsuranceExchangeDir).filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
    QStringList m_saved;
    // Has to be set back to 0 before a further exchange in the same test; otherwise the sum runs
    // on past 600, and neither the copies nor the answer are made.
    int m_slept = 0;
    bool m_answerAfterFirstWait = true;
    QString m_reply;
    QByteArray m_request;        // the insurance program's request file as it was written
    QByteArray m_railwayRequest; // the second program's
};

} // namespace

// In the accepted rows the fourth character, read as a hexadecimal digit, gives half the number of
// characters: A is 10 and takes 20, 7 takes 14, F takes 30. A shorter result is filled with 0 up
// to 24, so 14 characters get ten zeros, while 30 stay uncut. The third character sets the start:
// position 7 for 1 and 4, 5 for 0, 9 for 3 and 11 for 7.
TEST(InsuranceCardData, NumberByTypeAndLength) {
    struct Case {
        const char* data;
        bool ok;
        const char* number;
    };
    const Case cases[] = {
        // 3rd character "1": the number begins at 7; 4th "A": 20 characters, four "0" appended.
        {"xx1Axx12345678901234567890ABCDEF", true, "123456789012345678900000"},
        {"xx0F123456789012345678901234567890", true, "123456789012345678901234567890"},
        {"xx37xxxx12345678901234", true, "12345678901234" "0000000000"},
        {"xx7Cxxxxxx123456789012345678901234", true, "123456789012345678901234"},
        {"xx4axx12345678901234567890", true, "123456789012345678900000"},
        {"xx8Axx1234567890", false, ""},  // no such card type
        {"xx16xx1234567890", false, ""},  // too short a length
        {"xx1", false, ""},
    };
    for (const Case& c : cases) {
        QString number;
        EXPECT_EQ(DecodeInsuranceCardData(QString::fromLatin1(c.data), number), c.ok) << c.data;
        if (c.ok)
            EXPECT_EQ(number, QString::fromLatin1(c.number)) << c.data;
    }
}

TEST_F(InterfaceFilesTest, ControlRequestWithNoProgramRunningWritesAndWaitsForNothing) {
    // An old number in the variable shows that it is cleared even when nothing is exchanged.
    QString card = QStringLiteral("old");
    EXPECT_TRUE(ExchangeInterfaceFiles(QStringLiteral("0"), card));
    EXPECT_EQ(IniICK_COMIN, "0");
    EXPECT_TRUE(card.isEmpty());
    EXPECT_EQ(m_slept, 0);
    EXPECT_FALSE(QFile::exists(ybFile("Request.txt")));
}

TEST_F(InterfaceFilesTest, ControlRequestIsWrittenAsGbkWithWindowsLineEnds) {
    InsuranceIfRunning = QStringLiteral("Y");
    m_answerAfterFirstWait = false;
    // A reply left from an earlier exchange must not count as the answer; were it accepted, the
    // waiting would stop at 600.
    writeFile(ybFile("reply.txt"), "stale");
    QString card;
    // No reply comes: the wait runs out after 600 ms and a hundred waits of 200 ms.
    EXPECT_TRUE(ExchangeInterfaceFiles(QStringLiteral("0"), card));
    // Silence is no failure for the control request: the call is true and IniICK_COMIN still
    // changes, after 20600 ms in total.
    EXPECT_EQ(m_slept, 600 + 100 * 200);
    EXPECT_EQ(IniICK_COMIN, "0");
    EXPECT_EQ(m_request, QByteArray("[control]\r\nRequest=true\r\n"));
    // The unanswered request is taken back.
    EXPECT_FALSE(QFile::exists(ybFile("Request.txt")));
}

// Each act's request, as the interface programs read it: the control request goes to both
// programs, the card reads to the insurance program alone.
TEST_F(InterfaceFilesTest, EachActWritesItsRequestLines) {
    struct Case {
        const char* act;
        QByteArray insurance;
        QByteArray railway;
    };
    const Case cases[] = {
        {"0", "[control]\r\nRequest=true\r\n", "[control]\r\nRequest=true\r\n"},
        {"1", "[reset]\r\nrequest=true\r\n", ""},
        {"2", "[mzghsk]\r\nrequest=true\r\n", ""},
    };
    for (const Case& c : cases) {
        InsuranceIfRunning = RailwayIfRunning = QStringLiteral("Y");
        m_answerAfterFirstWait = false;
        m_slept = 0;
        m_request.clear();
        m_railwayRequest.clear();
        QString card;
        ExchangeInterfaceFiles(QString::fromLatin1(c.act), card);
        EXPECT_EQ(m_request, c.insurance) << c.act;
        EXPECT_EQ(m_railwayRequest, c.railway) << c.act;
        // A request left behind could be copied again for the next act.
        QFile::remove(ybFile("Request.txt"));
        QFile::remove(QDir(IniTLJK_DIR).filePath(QStringLiteral("Request.txt")));
    }
}

// A request that cannot be written is a failed read with its reason, never a read without a
// number.
TEST_F(InterfaceFilesTest, ARequestThatCannotBeWrittenFailsTheRead) {
    // The folder is not created, so opening the request file fails. No wait may follow, as there
    // is no request to answer.
    InsuranceExchangeDir = m_dir.filePath(QStringLiteral("no-such-folder"));
    for (const char* act : {"0", "1", "2"}) {
        RecordingMessageService::global().clear();
        InsuranceIfRunning = QStringLiteral("Y");
        m_slept = 0;
        QString card = QStringLiteral("old");
        EXPECT_FALSE(ExchangeInterfaceFiles(QString::fromLatin1(act), card)) << act;
        EXPECT_TRUE(card.isEmpty()) << act;
        EXPECT_EQ(m_slept, 0) << act;
        EXPECT_TRUE(RecordingMessageService::global().last().startsWith(QStringLiteral("医保读卡失败,无法写入请求文件")))
            << act << RecordingMessageService::global().last().toStdString();
    }
}

TEST_F(InterfaceFilesTest, ControlRequestAnsweredWithFailureIsFalse) {
    InsuranceIfRunning = QStringLiteral("Y");
    m_reply = QStringLiteral("[reply]\r\nreply=TRUE\r\nsuccess=FALSE\r\n读卡器忙\r\n");
    QString card;
    EXPECT_FALSE(ExchangeInterfaceFiles(QStringLiteral("0"), card));
    // One wait is enough: the reply is there at 600, so no wait of 200 ms is added.
    EXPECT_EQ(m_slept, 600);
}

TEST_F(InterfaceFilesTest, InsuranceCardReadGivesTheCardNumber) {
    InsuranceIfRunning = QStringLiteral("Y");
    // The spaces around cardno and its value are part of the check: both are trimmed before use.
    m_reply = QStringLiteral("[reply]\r\nreply=TRUE\r\nsuccess=TRUE\r\n cardno = 3201234567 \r\n");
    QString card;
    EXPECT_TRUE(ExchangeInterfaceFiles(QStringLiteral("2"), card));
    EXPECT_EQ(card, "3201234567");
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
}

TEST_F(InterfaceFilesTest, FailedRepliesAreWarnedWithTheProgramsText) {
    struct Case {
        const char* act;
        const char* reply; // nullptr: the program writes no reply
        const char* message;
    };
    // The message is a fixed beginning plus the reply's line after success. reply=FALSE outweighs
    // success=TRUE and a card number, number= is not taken for cardno=, and without a reply the
    // user is asked to try again. The last row passes both flags but fails on card type 9.
    const Case cases[] = {
        {"2", "[reply]\r\nreply=FALSE\r\nsuccess=TRUE\r\ncardno=123\r\n", "医保读卡失败,cardno=123"},
        {"2", "[reply]\r\nreply=TRUE\r\nsuccess=TRUE\r\nnumber=123\r\n", "医保读卡失败,number=123"},
        {"2", nullptr, "医保读卡失败,请重试"},
        {"1", "[reply]\r\nreply=TRUE\r\nsuccess=FALSE\r\n卡未插好\r\n", "医保读卡失败,卡未插好"},
        {"1", "[reply]\r\nreply=TRUE\r\nsuccess=TRUE\r\ndata=xx9Axx1234\r\n", "医保读卡失败,非法卡类型！data=xx9Axx1234"},
    };
    for (const Case& c : cases) {
        RecordingMessageService::global().clear();
        QFile::remove(ybFile("reply.txt"));
        InsuranceIfRunning = QStringLiteral("Y");
        m_answerAfterFirstWait = c.reply != nullptr;
        m_reply = c.reply ? QString::fromUtf8(c.reply) : QString();
        m_slept = 0;
        QString card;
        EXPECT_FALSE(ExchangeInterfaceFiles(QString::fromLatin1(c.act), card)) << c.message;
        EXPECT_EQ(RecordingMessageService::global().last(), QString::fromUtf8(c.message));
    }
}

TEST_F(InterfaceFilesTest, CpuCardReadDecodesTheNumberAndTurnsTheReaderOver) {
    InsuranceIfRunning = QStringLiteral("Y");
    IniICK_COMIN = QStringLiteral("0");
    m_reply = QStringLiteral("[reply]\r\nreply=TRUE\r\nsuccess=TRUE\r\ndata=xx1Axx12345678901234567890\r\n");
    QString card;
    EXPECT_TRUE(ExchangeInterfaceFiles(QStringLiteral("1"), card));
    EXPECT_EQ(card, "123456789012345678900000");
    EXPECT_EQ(IniICK_COMIN, "1");
}

TEST_F(InterfaceFilesTest, ProgramsAreFoundByTheirProcessOrWindow) {
    // The test program itself serves as a process sure to be running. Letter case and folder do
    // not matter, only the file name.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(IsProcessRunning(self.toLower()));
    EXPECT_TRUE(IsProcessRunning(QCoreApplication::applicationFilePath()));
    EXPECT_FALSE(IsProcessRunning(QStringLiteral("NO-SUCH-PROGRAM.EXE")));
    EXPECT_FALSE(IsProcessRunning(QString()));

    IniYBJK_EXE = QStringLiteral("C:\\YB\\NOT-RUNNING.EXE");
    IniTLJK_EXE = QStringLiteral("D:\\TL\\") + self;
    QString asked;
    // A blank class name falls back to FNWND360, which the hook records. With neither window nor
    // process the insurance flag is N; the railway program is found by its process.
    InterfaceHooks().windowOfClassExists = [&asked](const QString& cls) {
        asked = cls;
        return false;
    };
    EXPECT_TRUE(DetectInterfacePrograms(QStringLiteral("  ")));
    EXPECT_EQ(asked, "FNWND360");
    EXPECT_EQ(InsuranceIfRunning, "N");
    EXPECT_EQ(RailwayIfRunning, "Y");

    IniTLJK_EXE = QStringLiteral("MTYYJK.EXE");
    // Now the window alone is enough for the insurance program, whose process still is not
    // running, and the railway flag set before goes back to N.
    InterfaceHooks().windowOfClassExists = [](const QString& cls) { return cls == QLatin1String("TYBMainForm"); };
    EXPECT_TRUE(DetectInterfacePrograms(QStringLiteral("TYBMainForm")));
    EXPECT_EQ(InsuranceIfRunning, "Y");
    EXPECT_EQ(RailwayIfRunning, "N");
}

TEST_F(InterfaceFilesTest, VoiceRequestsWaitForTheProgramsReply) {
    IniVoiceShow = QStringLiteral("N");
    EXPECT_FALSE(SendVoiceShowRequest(QStringLiteral("0"), QString()));
    EXPECT_FALSE(QFile::exists(ExePath + QStringLiteral("VoiceShowRequest.ini")));

    IniVoiceShow = QStringLiteral("Y");
    HospitalShortName = QStringLiteral(" 市一院 ");
    LoginCode = QStringLiteral("XK01");
    // The port in the existing file has to survive the rewriting; the other lines are built from
    // the trimmed hospital name and the login code.
    writeFile(ExePath + QStringLiteral("VoiceShow.ini"), "[MAIN]\r\ncomport=3\r\n");
    EXPECT_TRUE(SendVoiceShowRequest(QStringLiteral("0"), QString()));
    EXPECT_EQ(readFile(ExePath + QStringLiteral("VoiceShow.ini")),
              text::toGbk(QStringLiteral("[MAIN]\r\ncomport=3\r\nHOSPITAL=市一院\r\nUserNo=XK01\r\n")));
    EXPECT_EQ(readFile(ExePath + QStringLiteral("VoiceShowRequest.ini")), "[Request]\r\nAct=0\r\nOutString=\r\n");

    // A second login before the program answered writes nothing new.
    QFile::remove(ExePath + QStringLiteral("VoiceShow.ini"));
    EXPECT_FALSE(SendVoiceShowRequest(QStringLiteral("0"), QString()));
    EXPECT_FALSE(QFile::exists(ExePath + QStringLiteral("VoiceShow.ini")));

    // Once answered, both files go and the request is written anew (no port without the file).
    writeFile(ExePath + QStringLiteral("VoiceShowReply.ini"), "[Reply]\r\n");
    EXPECT_TRUE(SendVoiceShowRequest(QStringLiteral("0"), QStringLiteral(" 请 ")));
    EXPECT_FALSE(QFile::exists(ExePath + QStringLiteral("VoiceShowReply.ini")));
    EXPECT_TRUE(readFile(ExePath + QStringLiteral("VoiceShow.ini")).contains("comport=\r\n"));
    EXPECT_EQ(readFile(ExePath + QStringLiteral("VoiceShowRequest.ini")),
              text::toGbk(QStringLiteral("[Request]\r\nAct=0\r\nOutString=请\r\n")));
}
