#include "platform/cardreader/PcscDevice.h"
#include "tests/support/PcscTestDaemon.h"
#include "tests/support/VirtualCard.h"

#include <gtest/gtest.h>

using namespace cardreader;

namespace {

// A site whose port 1 is the test reader by name, port 2 its second slot by number and port 3
// a reader that is not there; SLE4442 cards hold their numbers as text, other types are read
// by their UID.
const char* kSite = "[CardReaders]\n1=xk test pcd 00 00\n2=#2\n3=ACS ACR39U\n"
                    "[CardType SLE4442]\nSelect=FF A4 00 00 01 06\nNumber=FF B0 00 20 10\nNumberFormat=ASCII\n"
                    "InnerNumber=FF B0 00 40 10\nInnerNumberFormat=ASCII\n"
                    "[CardType YB-OLD]\nNumber=FF B0 00 F8 10\n"
                    "[CardType YB-BAD]\nNumber=FF B0 0\n";

class PcscDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_daemon.start())
            GTEST_SKIP() << m_daemon.reason().toStdString();
    }
    struct Read {
        int code = -1;
        QString number, inner;
    };
    Read read(int port, const QString& cardType) {
        Read r;
        r.number = r.inner = QString(60, QLatin1Char('0'));
        r.code = m_device.ICK_DKH(QStringLiteral("0"), port, QStringLiteral("MW-RD-LF"), cardType, r.number, r.inner);
        return r;
    }

    PcscTestDaemon m_daemon;
    VirtualCard m_card;
    PcscDevice m_device{[] { return ini::IniFile::fromText(QString::fromUtf8(kSite)); }};
};

} // namespace

TEST_F(PcscDeviceTest, ReadsTheStoredNumbersOrTheUidAndSaysWhyNot) {
    EXPECT_EQ(read(1, QStringLiteral("SLE4442")).code, kNoCard);
    m_card.setUid(QByteArray::fromHex("04a1b2c3"));
    m_card.writeText(0x20, "1450001010009");
    m_card.writeText(0x40, "9450001B10009");
    ASSERT_TRUE(m_card.insert(m_daemon.cardPort()));
    ASSERT_TRUE(m_daemon.waitForCard(true));

    const Read stored = read(1, QStringLiteral("SLE4442"));
    EXPECT_EQ(stored.code, 0);
    EXPECT_EQ(stored.number, QStringLiteral("1450001010009"));
    EXPECT_EQ(stored.inner, QStringLiteral("9450001B10009"));
    const Read uid = read(1, QStringLiteral("M1-YKT"));
    EXPECT_EQ(uid.code, 0);
    EXPECT_EQ(uid.number, QStringLiteral("04A1B2C3"));
    EXPECT_EQ(uid.inner, QStringLiteral("04A1B2C3"));

    struct Case {
        int port;
        const char* cardType;
        int code;
    };
    const Case cases[] = {
        {1, "YB-OLD", kWrongCardType}, // the card refuses a read beyond its memory
        {1, "YB-BAD", kWrongCardType}, // the site's command is no APDU
        {2, "SLE4442", kNoCard},       // the reader's second slot is empty
        {3, "SLE4442", kNoReader},
        {4, "SLE4442", kNoReader},     // pcscd lists two slots only
    };
    for (const Case& c : cases) {
        const Read r = read(c.port, QString::fromLatin1(c.cardType));
        EXPECT_EQ(r.code, c.code) << c.port << c.cardType;
        EXPECT_EQ(r.number, QString(60, QLatin1Char('0'))) << c.port << c.cardType;
    }

    m_card.remove();
    ASSERT_TRUE(m_daemon.waitForCard(false));
    EXPECT_EQ(read(1, QStringLiteral("SLE4442")).code, kNoCard);
}

TEST(PcscDevice, WithoutTheCardServiceTheReadSaysSo) {
    PcscDevice device([] { return ini::IniFile(); });
    QString n1, n2;
    EXPECT_EQ(device.ICK_DKH(QStringLiteral("0"), 1, QStringLiteral("MW-RD-LF"), QStringLiteral("SLE4442"), n1, n2),
              kNoService);
    EXPECT_EQ(device.ICK_ErrorString(kNoService, {}, {}), QStringLiteral("读卡服务(pcscd)没有运行，请联系管理员"));
}
