#pragma once

#include "app/Session.h"
#include "app/SessionParameters.h"
#include "bloodbank/patients/BloodBankContext.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QComboBox>

// The patient and request windows on the demo database, logged in as 王建华 in 血库 with the
// session parameters loaded, and the blood-bank code views when the dictionaries have not made them.
class BloodBankWindowTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        conn().exec("CREATE VIEW IF NOT EXISTS VW_XK_XXBM00 AS SELECT 'A' AS XXBH00, 'A' AS XXMC00 UNION ALL "
                    "SELECT 'B', 'B' UNION ALL SELECT 'O', 'O' UNION ALL SELECT 'AB', 'AB'");
        conn().exec("CREATE VIEW IF NOT EXISTS VW_XK_RHXXBM AS SELECT '阳性' AS XXBH00, '阳性' AS XXMC00 UNION ALL "
                    "SELECT '阴性', '阴性'");
        conn().exec("CREATE VIEW IF NOT EXISTS VW_XK_SXXZBM AS SELECT 1 AS SXXZID, '择期' AS SXXZMC UNION ALL "
                    "SELECT 2, '急诊' UNION ALL SELECT 3, '备血'");
        conn().exec("CREATE VIEW IF NOT EXISTS VW_XK_SXCFBM AS SELECT 1 AS SXCFBH, '悬浮红细胞' AS SXCFMC UNION ALL "
                    "SELECT 2, '新鲜冰冻血浆'");
        conn().exec("CREATE VIEW IF NOT EXISTS VW_XK_XYKCDW AS SELECT 'U' AS KCDWMC UNION ALL SELECT 'ml'");
        conn().commit();
        LoginUserId = 1001;
        LoginUserName = QStringLiteral("王建华");
        LoginBadgeNo = QStringLiteral("XK01");
        LoginDeptId = 101;
        HospitalName = QStringLiteral("滨江市第一人民医院");
        InitSessionParameters();
    }
    void TearDown() override {
        LoginUserId = 0;
        LoginUserName.clear();
        LoginBadgeNo.clear();
        LoginDeptId = 0;
        HospitalName.clear();
        ResetSessionParameters();
        DbTest::TearDown();
    }
    // Stores a system parameter and loads the session's parameters again, as a new login would.
    void setParam(const QString& key, const QString& value) {
        conn().exec("DELETE FROM XT_XTCS00 WHERE NAME00 = :K", {{"K", key}});
        conn().exec("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES (:K, :V)", {{"K", key}, {"V", value}});
        conn().commit();
        InitSessionParameters();
    }
    static void choose(QComboBox* combo, const QString& text) {
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
    }
    RecordingMessageService& messages() { return RecordingMessageService::global(); }
};
