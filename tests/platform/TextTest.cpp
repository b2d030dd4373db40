/*
 * Checks the GBK conversion helpers and the ini reader on small literal inputs, and on one GBK
 * file written to a temporary folder. The ini tests fix the lookup rules that callers depend on:
 * which duplicate wins, when a default applies and when a read throws.
 */
#include "platform/ini/IniFile.h"
#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Gbk, WidthsAndRoundTrip) {
    EXPECT_EQ(text::gbkByteLength(QStringLiteral("abc")), 3);
    // Two bytes for each Chinese character and one for the ASCII letter: 2 + 2 + 1 = 5.
    EXPECT_EQ(text::gbkByteLength(QStringLiteral("中文a")), 5);
    const QByteArray bytes = text::toGbk(QStringLiteral("输血科 A1"));
    EXPECT_EQ(bytes.size(), 9);
    EXPECT_EQ(text::fromGbk(bytes), QStringLiteral("输血科 A1"));
    EXPECT_EQ(text::decodeUtf8OrGbk(bytes), QStringLiteral("输血科 A1"));
    EXPECT_EQ(text::decodeUtf8OrGbk(QStringLiteral("输血").toUtf8()), QStringLiteral("输血"));
}

TEST(IniFile, FollowsTheProfileRules) {
    const auto f = ini::IniFile::fromText(QStringLiteral(
        "; comment\n[main]\nServerName = his.db \nUSERNAME=\"HIS\"\nservername=second\n[Other]\nYB96=x\n[MAIN]\nLATE=1\n"));
    // The name matches without regard to case, the blank around the value is dropped, and the
    // later servername=second does not replace the first value.
    EXPECT_EQ(f.readString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME")), "his.db");
    EXPECT_EQ(f.readString(QStringLiteral("Main"), QStringLiteral("username")), "HIS");
    EXPECT_EQ(f.readString(QStringLiteral("MAIN"), QStringLiteral("MISSING"), QStringLiteral("d")), "d");
    EXPECT_EQ(f.readString(QStringLiteral("NOSECTION"), QStringLiteral("K"), QStringLiteral("d")), "d");
    EXPECT_FALSE(f.hasKey(QStringLiteral("MAIN"), QStringLiteral("LATE"))); // the first [MAIN] is the one read
    EXPECT_EQ(f.readInteger(QStringLiteral("other"), QStringLiteral("none"), 7), 7);
    // The default covers a missing key only; a key that is there with the text "x" throws.
    EXPECT_THROW(f.readInteger(QStringLiteral("other"), QStringLiteral("yb96"), 0), std::invalid_argument);
}

TEST(IniFile, ReadsGbkFilesAndFindsNamesWhateverTheCase) {
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("LOGIN.ini")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text::toGbk(QStringLiteral("[YQSZ]\nYQMC=血球仪\n")));
    // Closing flushes the buffered bytes, which must be on disk before IniFile reads them.
    out.close();
    const QString path = ini::findFileIgnoringCase(dir.path(), QStringLiteral("Login.INI"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("LOGIN.ini")));
    EXPECT_EQ(ini::IniFile(path).readString(QStringLiteral("yqsz"), QStringLiteral("YQMC")), QStringLiteral("血球仪"));
    EXPECT_FALSE(ini::IniFile(dir.filePath(QStringLiteral("none.ini"))).exists());
}
