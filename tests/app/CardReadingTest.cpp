/*
 * Tests card reading against the demo database, with a device double in place of a reader: read
 * goes through ReadICCardInfo for chip cards, while swipe feeds ReadSwipeCard key by key as a
 * magnetic stripe reader does. The code under test works through globals: the IniICK_ settings go
 * in, and CardNo, CardKind, CardPatientId and others come out. A test that changes the ports or
 * the patients' card types calls PrepareCardReaders before it reads. Refusals are told apart by
 * their recorded messages, so these are cleared between the steps of a test.
 */
#include "app/CardReading.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "controls/UserMaskEdit.h"
#include "tests/support/CardDeviceDouble.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DemoSettings.h"
#include "tests/support/RecordingMessageService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <array>
#include <gtest/gtest.h>

namespace {

class CardReadingTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        UseOneDemoCardReader();
        // Cleared last, so that nothing the set-up itself may have said counts in a test.
        RecordingMessageService::global().clear();
    }
    QStringList shown() const { return RecordingMessageService::global().texts(); }

    // Gathers the out parameters of ReadICCardInfo. The empty defaults let a test check that a
    // refused read hands nothing back.
    struct Read {
        bool ok = false;
        QString cardNo;
        qint64 employeeId = 0;
        QString accountNo;
        QString patientId;
    };
    // Mode 1 reads with the patients' card types and mode 0 with the employee card type.
    Read read(const QString& mode) {
        Read r;
        r.ok = ReadICCardInfo(mode, r.cardNo, r.employeeId, r.accountNo, r.patientId);
        return r;
    }
    // Types into a card edit as a swipe reader does: each key then Enter, with the handler
    // called before each key reaches the edit.
    bool swipe(QLineEdit* edit, const QString& track, const QString& requiredState = QStringLiteral("1")) {
        for (const QChar c : track) {
            // The handler runs before the key is in the edit, so the text is appended afterwards.
            // By the closing Enter the whole track stands in the edit, and that last call alone
            // tells whether a card was read.
            ReadSwipeCard(requiredState, QStringLiteral("0"), edit, c);
            edit->setText(edit->text() + c);
        }
        return ReadSwipeCard(requiredState, QStringLiteral("0"), edit, QLatin1Char('\r'));
    }

    CardDeviceDouble device;
};

TEST_F(CardReadingTest, ThePortsSettingGivesTheReaders) {
    struct Case {
        const char* com;
        int count;
        std::array<int, 4> ports;
    };
    // An entry that is not a number adds no reader, so 1;A; gives one. Five entries void the whole
    // setting: the count is 0, not 4. Unused places must be 0, also when the case before had
    // filled them: 2; follows four readers and expects 2, 0, 0, 0.
    const Case cases[] = {
        {"1;2;3;4;", 4, {1, 2, 3, 4}},
        {"2;", 1, {2, 0, 0, 0}},
        {"1;A;", 1, {1, 0, 0, 0}},
        {"1;2;", 2, {1, 2, 0, 0}},
        {";", 0, {0, 0, 0, 0}},
        {"1;2;3;4;1;", 0, {0, 0, 0, 0}}, // more than four readers is not a setting
    };
    for (const Case& c : cases) {
        ParseReaderPorts(QString::fromLatin1(c.com));
        EXPECT_EQ(ReaderCount, c.count) << c.com;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ReaderPorts[i], c.ports[size_t(i)]) << c.com << " reader " << i + 1;
    }
}

TEST_F(CardReadingTest, NoReaderSetWarnsAtTheFirstRead) {
    IniICK_COM = QStringLiteral(";");
    PrepareCardReaders();
    // The device holds a valid card, so the count of 0 reads below proves that the call stops
    // before the device is asked.
    device.load(QStringLiteral("1450001010001"), QStringLiteral("9450001B10001"));
    EXPECT_FALSE(read(QStringLiteral("1")).ok);
    EXPECT_EQ(shown(), QStringList{"login.ini中卡参数设置错误！"});
    EXPECT_EQ(device.reads, 0);
}

TEST_F(CardReadingTest, TheCardTypesOfEachReaderComeFromTheSettingAndTheTypeTable) {
    // Semicolons part the readers, commas the types of one reader. The -ALL names are filled from
    // the type table: YB-ALL gives the YB- types, ALL every usable chip type, and YY-ALL, further
    // down, the same without the YB- ones. END closes each list.
    LoadCardTypeLists(QStringLiteral("SLE4442,YB-ALL;ALL;"));
    EXPECT_EQ(ReaderCardTypeLists[0], QStringList({"SLE4442", "YB-CPUK", "YB-TPYB", "END"}));
    // Every usable IC card type, by SYBZ00: not the magnetic ones, not one out of use.
    EXPECT_EQ(ReaderCardTypeLists[1], QStringList({"SLE4442", "M1-YKT", "YB-CPUK", "YB-TPYB", "END"}));
    EXPECT_TRUE(shown().isEmpty());

    LoadCardTypeLists(QStringLiteral("YY-ALL;"));
    EXPECT_EQ(ReaderCardTypeLists[0], QStringList({"SLE4442", "M1-YKT", "END"}));

    // The setting names two readers, yet only one message may come out of it.
    LoadCardTypeLists(QStringLiteral("NOSUCH;YB-OLD;"));
    EXPECT_EQ(shown(), QStringList{"该ICKL卡类型在数据库中不存在"});
}

TEST_F(CardReadingTest, OnlyAValidCardIsReadAndEveryOtherStateIsNamed) {
    struct Case {
        const char* number;
        const char* inner;
        bool ok;
        const char* message;
    };
    // 1450001019999 is a registered card that is still blank, while 1450001099999 is not
    // registered at all. The two must keep separate messages, because the second asks the user to
    // register the card.
    const Case cases[] = {
        {"1450001010001", "9450001B10001", true, nullptr},
        {"1450001010003", "9450001B10003", false, "此卡为暂停使用卡"},
        {"1450001010004", "9450001B10004", false, "此卡为作废卡"},
        {"1450001010005", "9450001B10005", false, "此卡为无效卡"},
        {"1450001019999", "9450001B19999", false, "此卡为空白卡"},
        {"1450001099999", "9450001B99999", false, "在数据库中不存在此IC卡,请入库登记！"},
    };
    for (const Case& c : cases) {
        RecordingMessageService::global().clear();
        device.load(QString::fromLatin1(c.number), QString::fromLatin1(c.inner));
        const Read r = read(QStringLiteral("1"));
        EXPECT_EQ(r.ok, c.ok) << c.number;
        if (c.ok) {
            EXPECT_EQ(r.patientId, QStringLiteral("10001"));
            EXPECT_EQ(r.accountNo, QStringLiteral("6201001000010001"));
            EXPECT_EQ(r.cardNo, QString::fromLatin1(c.number));
            // ICK marks a card read by a chip reader; a swipe sets CK instead.
            EXPECT_EQ(CardKind, QStringLiteral("ICK"));
            EXPECT_TRUE(shown().isEmpty());
        } else {
            EXPECT_EQ(shown(), QStringList{QString::fromUtf8(c.message)}) << c.number;
            EXPECT_TRUE(r.patientId.isEmpty()) << "nothing is handed back for " << c.number;
        }
    }
}

TEST_F(CardReadingTest, AnEmployeeCardIsReadWithTheEmployeeCardType) {
    device.load(QStringLiteral("1450001000102"), QStringLiteral("9450001A00102"), QStringLiteral("SLE4442"));
    const Read r = read(QStringLiteral("0"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.employeeId, 1002);
    // An entry is made of port, reader model and card type. A single one means that the first
    // attempt found the card.
    EXPECT_EQ(device.tried, QStringList{"1/MW-RD-LF/SLE4442"});

    // An employee card type that the type table does not know, on the only reader.
    RecordingMessageService::global().clear();
    // The employee card type is looked up at the read itself, so the new name takes effect without
    // another PrepareCardReaders.
    IniICK_YGKL = QStringLiteral("NOSUCH");
    EXPECT_FALSE(read(QStringLiteral("0")).ok);
    EXPECT_EQ(shown(), QStringList{"卡类型不正确,不是此类病人的卡类型!"});
}

TEST_F(CardReadingTest, ACardLookUpThatFailsSaysSoAndDoesNotCallTheCardUnknown) {
    // With the table renamed the look-up itself fails, which differs from finding no row: the user
    // must not be told to register a card that may well be registered.
    conn().exec(QStringLiteral("alter table IC_YHXX00 rename to IC_YHXX00_AWAY"));
    conn().commit();
    device.load(QStringLiteral("1450001010001"), QStringLiteral("9450001B10001"));
    EXPECT_FALSE(read(QStringLiteral("1")).ok);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().first().startsWith(QStringLiteral("IC卡查询失败"))) << shown().first().toStdString();
}

TEST_F(CardReadingTest, NumbersThatNoCardCarriesAreRefused) {
    struct Case {
        QString number;
        QString inner;
        QString messageStart;
    };
    // Digits 2 to 7 hold the hospital's code in both numbers: 450001 in 1450001010001 against
    // 450009 in 9450009B10001 is a mismatch. 450099 agrees in both and is refused because that
    // hospital is not accepted, while 450002 at the end of the test passes.
    const QList<Case> cases = {
        {QString(15, QLatin1Char('F')), QStringLiteral("1"), QStringLiteral("卡号无效")},
        {QString(16, QLatin1Char('0')), QStringLiteral("1"), QStringLiteral("卡号无效")},
        {QStringLiteral("9D01ABCDEFGHIJ0000000000"), QStringLiteral("1"), QStringLiteral("卡号无效")},
        {QStringLiteral("1450001a10001"), QStringLiteral("9450001B10001"), QStringLiteral("读卡号失败，该卡不是合法卡片！:7")},
        // The hospital's code in the number and the inner number must agree.
        {QStringLiteral("1450001010001"), QStringLiteral("9450009B10001"), QStringLiteral("该卡不是合法卡片！:1450001010001:9450009B10001")},
        // A card of a hospital whose cards are not accepted here.
        {QStringLiteral("1450099010001"), QStringLiteral("9450099B10001"), QStringLiteral("该卡不是本院合法使用卡片！")},
    };
    for (const Case& c : cases) {
        RecordingMessageService::global().clear();
        device.load(c.number, c.inner);
        EXPECT_FALSE(read(QStringLiteral("1")).ok) << c.number.toStdString();
        // One refusal gives one message; the read must not run on into checks that add their own.
        // The assertion also keeps first() from an empty list.
        ASSERT_EQ(shown().size(), 1) << c.number.toStdString();
        EXPECT_TRUE(shown().first().startsWith(c.messageStart)) << shown().first().toStdString();
    }
    // A card of a hospital whose cards are accepted (IC_YYID00) is read.
    RecordingMessageService::global().clear();
    device.load(QStringLiteral("1450002030001"), QStringLiteral("9450002C30001"));
    const Read r = read(QStringLiteral("1"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.patientId, QStringLiteral("10006"));
}

// A poll passes over what only says that there is nothing to read yet; a read the user asked
// for shows every failure once.
TEST_F(CardReadingTest, APollIsSilentWithoutACardAndAReadOnDemandSaysWhy) {
    // Same function and mode as read with 0; only the last argument differs, so a difference in
    // the messages comes from CardRead::Poll.
    auto poll = [] {
        QString cardNo, accountNo, patientId;
        qint64 employeeId = 0;
        return ReadICCardInfo(QStringLiteral("0"), cardNo, employeeId, accountNo, patientId, CardRead::Poll);
    };
    struct Case {
        int code;
        bool pollSilent;
        const char* text;
    };
    // No card, no reader and no service are passed over by a poll. A card pulled out, a busy
    // reader and a plain device error are told even then. A bare code such as 7 goes into the
    // message as a number, with the reader model and the card type.
    const Case cases[] = {
        {cardreader::kNoCard, true, "读卡器中没有卡"},
        {cardreader::kNoReader, true, "找不到读卡器（MW-RD-LF），请检查读卡器连接"},
        {cardreader::kNoService, true, "读卡服务(pcscd)没有运行，请联系管理员"},
        {cardreader::kCardRemoved, false, "读卡时卡被拔出，请重新插卡"},
        {cardreader::kReaderInUse, false, "读卡器正被其他程序使用（MW-RD-LF）"},
        {7, false, "读卡错误，错误号7（MW-RD-LF，SLE4442）"},
    };
    for (const Case& c : cases) {
        device.fail(c.code);
        RecordingMessageService::global().clear();
        EXPECT_FALSE(poll()) << c.code;
        EXPECT_EQ(shown(), c.pollSilent ? QStringList{} : QStringList{QString::fromUtf8(c.text)}) << c.code;
        RecordingMessageService::global().clear();
        EXPECT_FALSE(read(QStringLiteral("0")).ok) << c.code;
        EXPECT_EQ(shown(), QStringList{QString::fromUtf8(c.text)}) << c.code;
    }
}

TEST_F(CardReadingTest, TheSecondReaderIsTriedWhenTheFirstFails) {
    // The settings belong together by position: the first reader is port 1 with MW-RD-LF and
    // YB-CPUK, the second port 3 with MW-CPU and SLE4442. The loaded card is an SLE4442, so the
    // first attempt fails and the second succeeds. CurReaderPort then holds the port 3, not the
    // reader's place 2.
    IniICK_COM = QStringLiteral("1;3;");
    IniICK_ICKJ = QStringLiteral("MW-RD-LF;MW-CPU;");
    IniICK_BRKL = QStringLiteral("YB-CPUK;SLE4442;");
    PrepareCardReaders();
    device.load(QStringLiteral("1450001010001"), QStringLiteral("9450001B10001"), QStringLiteral("SLE4442"));
    const Read r = read(QStringLiteral("1"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(device.tried, QStringList({"1/MW-RD-LF/YB-CPUK", "3/MW-CPU/SLE4442"}));
    EXPECT_EQ(CurReaderPort, 3);
}

TEST_F(CardReadingTest, AnInsuranceCardGetsItsTypePrefix) {
    IniICK_BRKL = QStringLiteral("YB-CPUK;");
    PrepareCardReaders();
    device.load(QStringLiteral("450001123456789012"), QStringLiteral("450001123456789012"), QStringLiteral("YB-CPUK"));
    QString type;
    EXPECT_TRUE(ReadICCardNumber(QStringLiteral("1"), type));
    EXPECT_EQ(type, QStringLiteral("YB-CPUK"));
    // The device gives 18 digits without a prefix; YB is put before the number and the inner
    // number alike.
    EXPECT_EQ(CardNo, QStringLiteral("YB450001123456789012"));
    EXPECT_EQ(CardInnerNo, QStringLiteral("YB450001123456789012"));
}

TEST_F(CardReadingTest, ASwipeReadsAValidCardIntoTheEditAndATypedNumberOnlyWhenAllowed) {
    QLineEdit edit;
    // A swipe types the stripe within a quarter of a second.
    EXPECT_TRUE(swipe(&edit, QStringLiteral(";62010010000100070=4912?")));
    // The card number is the part of the track between the semicolon and the equals sign. The edit
    // ends up with the patient's account number, here the card number without its last digit.
    EXPECT_EQ(CardKind, QStringLiteral("CK"));
    EXPECT_EQ(CardPatientId, QStringLiteral("10007"));
    EXPECT_EQ(CardNo, QStringLiteral("62010010000100070"));
    EXPECT_EQ(edit.text(), QStringLiteral("6201001000010007")); // the account number
    EXPECT_TRUE(shown().isEmpty());

    // Typed by hand (slower than a swipe): nothing is read and nothing is said.
    edit.clear();
    for (const QChar c : QStringLiteral("62010010000100070")) {
        ReadSwipeCard(QStringLiteral("1"), QStringLiteral("0"), &edit, c);
        edit.setText(edit.text() + c);
    }
    // Moving the start back by 300 ms makes the entry slower than the 250 ms of a swipe, without
    // any waiting.
    SwipeBeginTime = QDateTime::currentDateTime().addMSecs(-300);
    EXPECT_FALSE(ReadSwipeCard(QStringLiteral("1"), QStringLiteral("0"), &edit, QLatin1Char('\r')));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(edit.text().isEmpty());

    // With typed numbers accepted the same number is read.
    conn().exec(QStringLiteral("update XT_XTCS00 set VALUE0 = 'Y' where NAME00 = 'XT_SGLRKH'"));
    conn().commit();
    edit.setText(QStringLiteral("62010010000100070"));
    // Five seconds are far beyond a swipe, so a true answer shows that the time no longer counts
    // once XT_SGLRKH is Y.
    SwipeBeginTime = QDateTime::currentDateTime().addSecs(-5);
    EXPECT_TRUE(ReadSwipeCard(QStringLiteral("1"), QStringLiteral("0"), &edit, QLatin1Char('\r')));
    EXPECT_EQ(CardPatientId, QStringLiteral("10007"));
}

TEST_F(CardReadingTest, ASwipeOfAnUnknownOrInactiveCardIsRefused) {
    QLineEdit edit;
    // swipe asks for state 1 by default, so the row set to 2 no longer matches although the card
    // is known.
    conn().exec(QStringLiteral("update IC_YHXX00 set ZT0000 = '2' where ICKH00 = '62010010000100070'"));
    conn().commit();
    EXPECT_FALSE(swipe(&edit, QStringLiteral(";62010010000100070=4912?")));
    EXPECT_EQ(shown(), QStringList{"该卡为非法卡或不是有效卡！"});
    EXPECT_TRUE(CardPatientId.isEmpty());

    RecordingMessageService::global().clear();
    edit.clear();
    // State 0 asks for a blank card. This track is refused as illegal outright, with no word about
    // a state, unlike the known card in the masked edit below.
    EXPECT_FALSE(swipe(&edit, QStringLiteral(";12?"), QStringLiteral("0")));
    EXPECT_EQ(shown(), QStringList{"该卡为非法卡！"});

    // A masked edit keeps what was typed; only a plain edit is cleared.
    RecordingMessageService::global().clear();
    TUserMaskEdit masked;
    EXPECT_FALSE(swipe(&masked, QStringLiteral(";62010010000100070=4912?"), QStringLiteral("0")));
    EXPECT_EQ(shown(), QStringList{"该卡为非法卡或不是空白卡！"});
    EXPECT_EQ(masked.text(), QStringLiteral(";62010010000100070=4912?"));

    // Without a magnetic card type nothing can be swiped.
    RecordingMessageService::global().clear();
    // Both types have to go, since a JMCK left behind would still count as a magnetic card type.
    conn().exec(QStringLiteral("delete from IC_KLDM00 where KLDH00 in ('CK', 'JMCK')"));
    conn().commit();
    EXPECT_FALSE(swipe(&edit, QStringLiteral(";62010010000100070=4912?")));
    EXPECT_EQ(shown(), QStringList{"在数据库中不存在磁卡类型，请联系管理员！"});
}

TEST_F(CardReadingTest, OnlyAValidCardCountsAsAPatientsActiveCard) {
    EXPECT_TRUE(HasActiveCard(QStringLiteral("10001")));
    EXPECT_FALSE(HasActiveCard(QStringLiteral("10003"))); // suspended
    EXPECT_FALSE(HasActiveCard(QStringLiteral("10012"))); // no card
}

TEST_F(CardReadingTest, TheCardControlsFollowTheCardTypes) {
    struct Case {
        const char* setup;
        int mode;
        bool button;
        QLineEdit::EchoMode echo;
        bool readOnly;
    };
    // The order of the rows matters, because each change is committed and stays: the third renames
    // CK to JMCK, the fourth deletes that last magnetic type, which makes the edit read-only, and
    // the fifth empties the table, so the button goes too. The text is visible while typed numbers
    // are accepted, or when there is no card type at all.
    const Case cases[] = {
        {"update XT_XTCS00 set VALUE0 = 'N' where NAME00 = 'XT_SGLRKH'", 3, true, QLineEdit::Password, false},
        {"update XT_XTCS00 set VALUE0 = 'Y' where NAME00 = 'XT_SGLRKH'", 2, true, QLineEdit::Normal, false},
        {"update IC_KLDM00 set KLDH00 = 'JMCK' where KLDH00 = 'CK'", 1, true, QLineEdit::Password, false},
        {"delete from IC_KLDM00 where KLDH00 = 'JMCK'", 0, true, QLineEdit::Password, true},
        {"delete from IC_KLDM00", 0, false, QLineEdit::Normal, true},
    };
    for (const Case& c : cases) {
        conn().exec(QString::fromLatin1(c.setup));
        conn().commit();
        QPushButton button;
        QLineEdit edit;
        // A widget that was never shown is not visible either, so without this line the check
        // could not tell whether the call below hid the button.
        button.show();
        SetupCardInputControls(&button, &edit, QColor(255, 255, 225));
        EXPECT_EQ(SwipeCardMode(), c.mode) << c.setup;
        EXPECT_EQ(button.isVisible(), c.button) << c.setup;
        EXPECT_EQ(edit.echoMode(), c.echo) << c.setup;
        EXPECT_EQ(edit.isReadOnly(), c.readOnly) << c.setup;
        // A read-only edit must not take the focus by click or by Tab.
        EXPECT_EQ(edit.focusPolicy() == Qt::StrongFocus, !c.readOnly) << c.setup;
    }
}

} // namespace

// Whether the insurance program runs is looked up at every read, also when the reader is not
// shared with it: a worker's insurance card then goes to the insurance program.
TEST_F(CardReadingTest, TheInsuranceProgramIsLookedForAtEveryRead) {
    conn().exec(QStringLiteral("insert into IC_KLDM00 (KLDH00, KLMC00, KLLB00, KHQZBH, SYBZ00) "
                               "values ('YB-ZGYB', '职工医保卡', '1', 'YB', '6')"));
    conn().commit();
    IniICK_BRKL = QStringLiteral("YB-ZGYB;");
    PrepareCardReaders();
    // running turns true only inside detectInterfacePrograms, and the hooks are set after
    // PrepareCardReaders. The insurance program therefore counts as running only if the look-up
    // takes place within the read itself.
    bool running = false;
    QStringList acts;
    CardInterfaces().detectInterfacePrograms = [&](const QString&) {
        running = true;
        return true;
    };
    CardInterfaces().insuranceIfRunning = [&] { return running; };
    CardInterfaces().exchange = [&](const QString& act, QString& number) {
        acts << act;
        number = QStringLiteral("3201234567");
        return true;
    };
    QString type;
    const bool read = ReadICCardNumber(QStringLiteral("1"), type);
    // The hooks are global and refer to locals of this test, so they are taken out before the
    // results are checked.
    CardInterfaces() = CardInterfaceHooks{};
    UseOneDemoCardReader();
    EXPECT_TRUE(read);
    EXPECT_EQ(acts, QStringList{"2"});
    EXPECT_EQ(type, QStringLiteral("YB-ZGYB"));
    EXPECT_EQ(CardNo, QStringLiteral("YB3201234567"));
    // The number came from exchange alone; the device was not asked.
    EXPECT_EQ(device.reads, 0);
}
