/*
 * Tests the rules for issuing blood on plain values, with no database or window. A scan object is
 * reset with the matched bags, fed scanned numbers and then asked what still blocks the issue.
 */
#include "bloodbank/crossmatch/IssueRules.h"

#include <gtest/gtest.h>

TEST(IssueRules, ScanningNamesTheFirstUnscannedBag) {
    IssueScan scan;
    scan.reset({"B1", "B2", "B3"});
    // The blanks are cut off, and the result is the bag's row, counted from 0.
    EXPECT_EQ(scan.scan(" B2 "), 1);
    ScanRefusal r = CheckIssueScan(scan);
    EXPECT_EQ(r.row, 0);
    EXPECT_EQ(r.message, QStringLiteral("血袋编号：B1未输入，请确认！"));
    scan.scan("B1");
    scan.scan("B3");
    EXPECT_TRUE(scan.CheckBloodMiss());
    EXPECT_TRUE(CheckIssueScan(scan).message.isEmpty());
}

TEST(IssueRules, ScanningAForeignBagBlocksWithItsNumber) {
    IssueScan scan;
    scan.reset({"B1"});
    EXPECT_EQ(scan.scan("X9"), -1);
    EXPECT_EQ(scan.scan("B1"), 0);
    scan.scan("X8");
    EXPECT_EQ(scan.unmatchedBags, "X9,X8,");
    // The list keeps a comma after its last number, which the message drops.
    EXPECT_EQ(CheckIssueScan(scan).message, QStringLiteral("血袋编号：X9,X8未做交叉配血，请确认！"));
    scan.reset({"B1"});
    EXPECT_TRUE(scan.unmatchedBags.isEmpty());
    EXPECT_FALSE(scan.CheckBloodMiss());
}

TEST(IssueRules, CollectorUnitsAndRemainder) {
    EXPECT_TRUE(CollectorMissing("  ", "N"));
    EXPECT_FALSE(CollectorMissing("  ", "Y"));
    EXPECT_FALSE(CollectorMissing("  ", ""));
    EXPECT_FALSE(CollectorMissing("王", "N"));

    EXPECT_FALSE(UnitsDiffer({"ml ", " ml"}, "ml"));
    EXPECT_TRUE(UnitsDiffer({"ml", "U"}, "ml"));
    EXPECT_FALSE(UnitsDiffer({}, "ml"));

    EXPECT_DOUBLE_EQ(RemainderQuantity(400, {100, 100}), 200);
    EXPECT_DOUBLE_EQ(RemainderQuantity(400, {200, 200}), 0);
    // An empty total counts as 0 and the result may go negative: 0 - 100 = -100.
    EXPECT_DOUBLE_EQ(RemainderQuantity(QVariant(), {100}), -100);
    EXPECT_DOUBLE_EQ(RemainderQuantity(300, {}), 300);
}
