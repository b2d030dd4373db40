/*
 * Drives the patient windows as a user would, by filling fields and clicking or calling the click
 * handlers, then checks the widgets, the captured messages and the database rows. The windows take
 * context from globals such as CurrentBRID, CurrentZYID and CurrentSQDH and from site parameters,
 * so a test that needs one sets it before opening the window. Several tests also check that the
 * globals are released again. Printing is observed through a report preview hook that receives the
 * document. The lab tests build on the same fixture and compare what the blood group combos hold.
 */
#include "bloodbank/patients/PatientListPanel.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/patients/StaffLookupEdit.h"
#include "bloodbank/patients/UnitXK_BRJBXX.h"
#include "bloodbank/patients/UnitXK_BRJBXX_EDIT.h"
#include "bloodbank/patients/UnitXK_BRXXCX.h"
#include "controls/ExpandComboBox.h"
#include "platform/reportengine/Report.h"
#include "reports/ReportPreview.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"
#include "tests/controls/ControlsTestUtil.h"
#include "controls/DbGridEhFilterDlg.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimeEdit>
#include <QTemporaryDir>
#include <QToolButton>

class PatientWindowsTest : public BloodBankWindowTest {
protected:
    // Shows the record of a patient in mode "edit".
    static void openRecord(TFrmXK_BRJBXX_EDIT& dialog, const QString& brid) {
        // Mode and patient number go in before show(), so both are known when the dialog appears.
        dialog.SetEditMode("edit");
        dialog.SetBRID00(brid);
        dialog.show();
    }
};

TEST_F(PatientWindowsTest, AddingRecordsOneAfterAnotherStartsEmpty) {
    TFrmXK_BRJBXX_EDIT dialog;
    dialog.SetEditMode("add");
    dialog.show();
    dialog.edtzyh000->setText("260007");
    dialog.LookupPatientByNumber();
    EXPECT_EQ(dialog.edtxm0000->text(), QStringLiteral("周德华"));
    EXPECT_EQ(dialog.cbbxb0000->currentText(), QStringLiteral("男"));
    EXPECT_EQ(CurrentBRID, QStringLiteral("10007"));
    choose(dialog.cbbzdxx00, "O");
    choose(dialog.cbbfdxx00, "O");
    choose(dialog.cbbrhxx00, QStringLiteral("阳性"));
    choose(dialog.cbbtyktsc, QStringLiteral("阴性"));
    // The tester is preset with name and number, and the number 1002 is what the row must hold
    // below. The rechecker is set as plain text, without a number.
    dialog.IEdtJYZ->presetChoice(QStringLiteral("李秀英"), "1002");
    dialog.IEdtFJZ->setEditText(QStringLiteral("王建华"));
    dialog.dtpJYBGRQ->setDate(QDate(2026, 12, 17));
    dialog.dtpJYBGSJ->setTime(QTime(9, 30, 0));
    dialog.btnbc0000->click();
    EXPECT_EQ(messages().last(), QStringLiteral("增加患者基本信息成功!"));
    // The save has to end its own transaction. The row read next would be visible on this
    // connection even if uncommitted, so it alone would not prove a commit.
    EXPECT_FALSE(conn().inTransaction());
    const auto row = conn().rows("SELECT * FROM XK_BRXX00 WHERE BRID00 = 10007").value(0);
    EXPECT_EQ(row.value("ZDXX00").toString(), QStringLiteral("O"));
    EXPECT_EQ(row.value("MZZYBZ").toString(), QStringLiteral("住院"));
    EXPECT_EQ(row.value("JYYGBH").toLongLong(), 1002);
    EXPECT_EQ(row.value("JYBGRQ").toString(), QStringLiteral("20261217"));
    EXPECT_EQ(row.value("JYBGSJ").toString(), QStringLiteral("09:30:00"));
    // The next patient starts from empty fields.
    EXPECT_TRUE(dialog.edtzyh000->text().isEmpty());
    EXPECT_TRUE(dialog.cbbzdxx00->currentText().isEmpty());
    EXPECT_TRUE(dialog.cbbrhxx00->currentText().isEmpty());
    EXPECT_TRUE(dialog.IEdtJYZ->currentText().isEmpty());
    EXPECT_TRUE(CurrentBRID.isEmpty());
    // Saving with nothing found does nothing.
    messages().clear();
    dialog.btnbc0000->click();
    EXPECT_TRUE(messages().shown.isEmpty());
    dialog.reject();
}

TEST_F(PatientWindowsTest, PatientsWithARecordOrUnknownNumbersAreNotTaken) {
    TFrmXK_BRJBXX_EDIT dialog;
    dialog.SetEditMode("add");
    dialog.show();
    dialog.edtzyh000->setText("260001");
    dialog.LookupPatientByNumber();
    EXPECT_EQ(messages().last(), QStringLiteral("数据库中已有该患者基本信息!"));
    EXPECT_TRUE(CurrentBRID.isEmpty());
    dialog.edtzyh000->setText("999999");
    dialog.LookupPatientByNumber();
    EXPECT_TRUE(dialog.edtzyh000->text().isEmpty());
    // From here on the number is looked up as a registration number instead of an admission
    // number.
    dialog.RadMZH->click();
    dialog.edtzyh000->setText("610099"); // withdrawn registration
    dialog.LookupPatientByNumber();
    EXPECT_EQ(messages().last(), QStringLiteral("挂号号无效！"));
    EXPECT_EQ(dialog.edtxm0000->text(), QString());
    dialog.reject();
}

TEST_F(PatientWindowsTest, OutpatientWithoutMrnIsStoredWithZero) {
    TFrmXK_BRJBXX_EDIT dialog;
    dialog.SetEditMode("add");
    dialog.show();
    dialog.RadMZH->click();
    dialog.edtzyh000->setText("610011");
    dialog.LookupPatientByNumber();
    ASSERT_EQ(CurrentBRID, QStringLiteral("10011"));
    dialog.btnbc0000->click(); // adding does not check the groups
    const auto row = conn().rows("SELECT * FROM XK_BRXX00 WHERE BRID00 = 10011").value(0);
    EXPECT_EQ(row.value("MRN000").toString(), QStringLiteral("0"));
    EXPECT_EQ(row.value("MZZYBZ").toString(), QStringLiteral("门诊"));
    dialog.reject();
}

TEST_F(PatientWindowsTest, WardOrdersOfPatientsWithoutRecordAreTaken) {
    TFrmXK_BRJBXX_EDIT dialog;
    dialog.SetEditMode("add");
    dialog.show();
    dialog.bsSkinButton8->click();
    ASSERT_EQ(dialog.wardOrders()->rowCount(), 4);
    const int row = dialog.wardOrders()->locate("ZYH000", "610011");
    ASSERT_GE(row, 0);
    dialog.DBGridEhChry->setCurrentIndex(dialog.wardOrders()->index(row, 0));
    // The double click takes the patient over from the grid: 610011 is a registration, so RadMZH
    // gets checked without being clicked, and the global patient number is set just as after a
    // lookup by number.
    dialog.DBGridEhChryDblClick();
    EXPECT_TRUE(dialog.RadMZH->isChecked());
    EXPECT_EQ(dialog.edtxm0000->text(), QStringLiteral("陈国强"));
    EXPECT_EQ(CurrentBRID, QStringLiteral("10011"));
    dialog.reject();
}

TEST_F(PatientWindowsTest, EditChecksGroupsAndKeepsClass) {
    setParam("XK_XXJDPRINT", "0"); // a saved change closes the dialog
    TFrmXK_BRJBXX_EDIT dialog;
    openRecord(dialog, "10009");
    EXPECT_TRUE(dialog.RadMZH->isChecked());
    EXPECT_EQ(dialog.cbbzdxx00->currentText(), QStringLiteral("B"));
    EXPECT_EQ(dialog.cbbrhxx00->currentText(), QStringLiteral("阴性"));
    EXPECT_EQ(dialog.IEdtJYZ->currentText(), QStringLiteral("王建华"));
    EXPECT_EQ(CurrentJYYGBH, QStringLiteral("1001"));
    // Index 0 of the combo is the empty choice, so the reverse group is now missing and the save
    // is refused; the stored B must stay untouched.
    dialog.cbbfdxx00->setCurrentIndex(0);
    dialog.btnbc0000->click();
    EXPECT_EQ(messages().last(), QStringLiteral("反定型血型不能为空！"));
    EXPECT_EQ(conn().scalar("SELECT FDXX00 FROM XK_BRXX00 WHERE BRID00 = 10009").toString(), QStringLiteral("B"));
    choose(dialog.cbbfdxx00, "B");
    dialog.btnbc0000->click();
    EXPECT_EQ(messages().last(), QStringLiteral("修改患者基本信息成功!"));
    // The dialog has closed itself after the save, as the parameter set above asks for.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto row = conn().rows("SELECT * FROM XK_BRXX00 WHERE BRID00 = 10009").value(0);
    EXPECT_EQ(row.value("MZZYBZ").toString(), QStringLiteral("门诊"));
    EXPECT_EQ(row.value("JYYGBH").toLongLong(), 1001);
    // Closing releases the globals, so the next window does not start with this patient's
    // admission or tester.
    EXPECT_EQ(CurrentZYID, 0);
    EXPECT_TRUE(CurrentJYYGBH.isEmpty());
}

TEST_F(PatientWindowsTest, ReportDateWithoutTimeLoads) {
    conn().exec("UPDATE XK_BRXX00 SET JYBGRQ = '20261110', JYBGSJ = NULL WHERE BRID00 = 10001");
    conn().commit();
    TFrmXK_BRJBXX_EDIT dialog;
    openRecord(dialog, "10001");
    EXPECT_EQ(dialog.dtpJYBGRQ->date(), QDate(2026, 11, 10));
    EXPECT_EQ(dialog.dtpJYBGSJ->time(), QTime(0, 0));
    EXPECT_EQ(dialog.cbbzdxx00->currentText(), QStringLiteral("A"));
    dialog.reject();
}

TEST_F(PatientWindowsTest, LabSystemFillsTesterAndTimeOfARecordWithoutReport) {
    // With this parameter the dialog asks the lab system: tester and time are not in the record of
    // 10004 and come from the lab's sample.
    setParam("XK_SFZJCJHQS", "Y");
    TFrmXK_BRJBXX_EDIT dialog;
    openRecord(dialog, "10004");
    EXPECT_EQ(dialog.IEdtJYZ->currentText(), QStringLiteral("杨丽"));
    EXPECT_EQ(dialog.dtpJYBGSJ->time(), QTime(16, 32, 10));
    dialog.reject();
}

TEST_F(PatientWindowsTest, PrintsTheBloodGroupResultOfThePatientOrOfTheRequest) {
    QList<rep::Document> shown;
    // The hook holds a reference to a local list, so it must be taken off again before the test
    // ends.
    SetReportPreviewHook([&](const rep::Document& doc) { shown << doc; });
    {
        TFrmXK_BRJBXX_EDIT dialog;
        openRecord(dialog, "10005");
        dialog.bsSkinPrintClick();
        dialog.reject();
    }
    ASSERT_EQ(shown.size(), 1);
    // value(0) yields a default page when the document has none, and the check on Memo1 then ends
    // the test before a null pointer is used.
    const rep::Page& page = shown[0].pages.value(0);
    ASSERT_TRUE(page.findByName("Memo1"));
    EXPECT_EQ(page.findByName("Memo1")->text, QStringLiteral("滨江市第一人民医院输血科检验报告单"));
    EXPECT_EQ(page.findByName("Memo3")->text, QStringLiteral("钱志刚"));
    EXPECT_EQ(page.findByName("Memo11")->text, QStringLiteral("阴性"));
    EXPECT_EQ(page.findByName("Memo14")->text, QStringLiteral("张伟"));
    // Opened for a request, the request's view gives the department and bed.
    {
        // Set before the dialog is created and empty again once it is closed, so the request
        // counts for this one opening.
        CurrentSQDH = QStringLiteral("00005");
        TFrmXK_BRJBXX_EDIT dialog;
        openRecord(dialog, "10005");
        dialog.bsSkinPrintClick();
        dialog.reject();
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].pages.value(0).findByName("Memo6")->text, QStringLiteral("重症医学科"));
    EXPECT_TRUE(CurrentSQDH.isEmpty());
    SetReportPreviewHook(nullptr);
}

TEST_F(PatientWindowsTest, PrintWithoutDefinitionSaysSo) {
    // Both sources of report definitions are taken away: the folder is an empty temporary one and
    // the built-in definitions are switched off. These settings outlive the dialog, so both are
    // put back at the end.
    QTemporaryDir empty;
    const QString folder = rep::ReportFolder();
    rep::SetReportFolder(empty.path());
    rep::SetBuiltInReportDefinitions(false);
    TFrmXK_BRJBXX_EDIT dialog;
    openRecord(dialog, "10001");
    dialog.bsSkinPrintClick();
    EXPECT_EQ(messages().last(), QStringLiteral("血型鉴定结果报告模版文件不存在!"));
    dialog.reject();
    rep::SetBuiltInReportDefinitions(true);
    rep::SetReportFolder(folder);
}

TEST_F(PatientWindowsTest, ListDeletesOnlyPatientsWithoutLiveRequests) {
    TFrmXK_BRJBXX window;
    window.show();
    ASSERT_EQ(window.list->patients()->rowCount(), 8);
    window.list->setCurrentRow(window.list->patients()->locate("BRID00", "10003"));
    // The answer to the confirmation is queued first, because the question is asked while the call
    // below runs. Even a confirmed deletion is refused as long as a request is alive.
    messages().answer({true});
    window.TBtnDeleteClick();
    EXPECT_EQ(messages().last(), QStringLiteral("该患者存在有效输血申请单，不能删除!"));
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '4' WHERE BRID00 = 10003");
    conn().commit();
    // The second try needs its own answer but no new selection, as the refused row is still the
    // current one.
    messages().answer({true});
    window.TBtnDeleteClick();
    EXPECT_EQ(window.list->patients()->rowCount(), 7);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_BRXX00 WHERE BRID00 = 10003").toInt(), 0);
    window.close();
}

TEST_F(PatientWindowsTest, PickerHandsBackTheChosenPatient) {
    // A leftover choice from an earlier pick has to be gone on opening, so that leaving without
    // choosing cannot hand back the wrong patient.
    PickedInpatientNo = "stale";
    TFrmXK_BRXXCX picker;
    picker.SetQueryType("2");
    picker.show();
    EXPECT_TRUE(PickedInpatientNo.isEmpty());
    // The picker uses the same kind of list panel as the patient window but hides its button for
    // adding; querying stays possible.
    EXPECT_FALSE(picker.list->TBtnAdd->defaultAction()->isVisible());
    EXPECT_TRUE(picker.list->TBtnQuery->defaultAction()->isVisible());
    ASSERT_EQ(picker.list->patients()->rowCount(), 2);
    // Row 0 holds the newest number: 610010 comes before 260002.
    picker.list->setCurrentRow(0);
    picker.DBGridEhChryDblClick();
    EXPECT_EQ(PickedInpatientNo, QStringLiteral("610010"));
    EXPECT_EQ(PickedPatientClass, QStringLiteral("门诊"));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

// 赵淑芬 (10004, admission 900004) has a record without a report; the lab has approved her
// ABO, Rh(D) and antibody-screen results (sample DI0001).
class LabPrefillTest : public PatientWindowsTest {
protected:
    // What a group combo offers and shows.
    struct Combo {
        QStringList items;
        QString text;
    };
    struct Shown {
        Combo forward, reverse, rh;
    };
    // Copies items and text into plain values, because the combo dies with its dialog.
    static Combo combo(QComboBox* c) {
        Combo out{{}, c->currentText()};
        for (int i = 0; i < c->count(); ++i)
            out.items << c->itemText(i);
        return out;
    }
    // Hands an admission to a fresh dialog for patient 10004 and returns what its three group
    // combos held. The global is set before the dialog opens, and 0 stands for no admission. The
    // dialog is local and gone on return, hence the copies.
    Shown open(qint64 zyid) {
        CurrentZYID = zyid;
        TFrmXK_BRJBXX_EDIT dialog;
        openRecord(dialog, "10004");
        const Shown s{combo(dialog.cbbzdxx00), combo(dialog.cbbfdxx00), combo(dialog.cbbrhxx00)};
        dialog.reject();
        return s;
    }
    // Removes one result line of sample 1: item 101 is ABO, 102 Rh(D) and 103 the antibody screen.
    void dropLabResult(int bgxmid) {
        conn().exec("DELETE FROM JY_JYJG00 WHERE JYYWID = 1 AND BGXMID = :B", {{"B", bgxmid}});
        conn().commit();
    }
};

TEST_F(LabPrefillTest, GroupsOfTheHandedOverAdmissionComeFromTheLab) {
    setParam("XK_SFZDJYJG", "Y");
    // The lab text takes the place of the combo's own choices: AB型 is the one item left and stays
    // as the lab wrote it, not shortened to AB.
    const Shown s = open(900004);
    EXPECT_EQ(s.forward.items, QStringList{QStringLiteral("AB型")});
    EXPECT_EQ(s.forward.text, QStringLiteral("AB型"));
    EXPECT_EQ(s.reverse.text, QStringLiteral("AB型"));
    EXPECT_EQ(s.rh.items, QStringList{QStringLiteral("阳性")});
    EXPECT_EQ(s.rh.text, QStringLiteral("阳性"));
    EXPECT_EQ(CurrentZYID, 0); // the dialog let go of the admission
}

TEST_F(LabPrefillTest, MissingLabLinesOfferSentForTesting) {
    setParam("XK_SFZDJYJG", "Y");
    const QString pending = QStringLiteral("送检待报");
    // The lines go one after the other: without 102 the Rh combo alone turns to pending, and
    // without 101 as well all three do.
    dropLabResult(102); // no Rh(D) line
    Shown s = open(900004);
    EXPECT_EQ(s.forward.text, QStringLiteral("AB型"));
    EXPECT_EQ(s.rh.items, QStringList{pending});
    EXPECT_EQ(s.rh.text, pending);
    dropLabResult(101); // no line at all
    s = open(900004);
    for (const Combo& c : {s.forward, s.reverse, s.rh}) {
        EXPECT_EQ(c.items, QStringList{pending});
        EXPECT_EQ(c.text, pending);
    }
    // Another admission's results are not this one's.
    conn().exec("INSERT INTO JY_YW0000 (JYYWID, BRID00, ZYGHID, MZZYBZ, YBH000, PYRQ00, JGZT00) "
                "VALUES (5, 10001, 900001, '1', 'DI0005', '20261201', '6')");
    conn().exec("INSERT INTO JY_JYJG00 (JGID00, JYYWID, YBH000, PYRQ00, BGXMID, JYJG00) VALUES (99, 5, 'DI0005', '20261201', 101, 'A型')");
    conn().commit();
    EXPECT_EQ(open(900004).forward.text, pending);
    // The dialog still opens patient 10004, yet shows the A型 of patient 10001: the admission
    // handed over decides which results are read, not the patient of the record.
    EXPECT_EQ(open(900001).forward.text, QStringLiteral("A型"));
    // Without the parameter, or without an admission, the record's own groups stay.
    setParam("XK_SFZDJYJG", "N");
    // The spelling tells the source apart: AB is what the record stores, AB型 is what the lab
    // wrote.
    EXPECT_EQ(open(900004).forward.text, QStringLiteral("AB"));
    setParam("XK_SFZDJYJG", "Y");
    EXPECT_EQ(open(0).forward.text, QStringLiteral("AB"));
}

TEST_F(LabPrefillTest, LabSystemSelectsTheGroupsByItemCode) {
    setParam("XK_SFZDJYJG", "N");
    setParam("XK_SFZJCJHQS", "Y");
    // The stored groups are blanked so that what the combos show must come from the lab. Admission
    // 0 and the parameter XK_SFZDJYJG at N keep the other way of filling the groups out of play,
    // so AB型 is expected as the plain choice AB here.
    conn().exec("UPDATE XK_BRXX00 SET ZDXX00 = NULL, FDXX00 = NULL, RHXX00 = NULL, TYKTSC = NULL WHERE BRID00 = 10004");
    conn().exec("UPDATE JY_JYJG00 SET JYJG00 = '阳性' WHERE JYYWID = 1 AND BGXMID = 103");
    conn().commit();
    CurrentZYID = 0;
    TFrmXK_BRJBXX_EDIT dialog;
    openRecord(dialog, "10004");
    EXPECT_EQ(dialog.cbbzdxx00->currentText(), QStringLiteral("AB"));
    EXPECT_EQ(dialog.cbbfdxx00->currentText(), QStringLiteral("AB"));
    EXPECT_EQ(dialog.cbbrhxx00->currentText(), QStringLiteral("阳性"));
    EXPECT_EQ(dialog.cbbtyktsc->currentText(), QStringLiteral("阳性"));
    dialog.reject();
}

TEST_F(PatientWindowsTest, BloodGroupResultPrintsToAPdfFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("血型鉴定结果.pdf"));
    int pages = 0;
    bool written = false;
    // The preview's PDF export, as the user chooses it in the preview window.
    SetReportPreviewHook([&](const rep::Document& doc) {
        pages = int(doc.pages.size());
        TfrmReportPreview preview(doc);
        written = preview.exportPdf(pdf);
    });
    TFrmXK_BRJBXX_EDIT dialog;
    openRecord(dialog, "10005");
    dialog.bsSkinPrintClick();
    dialog.reject();
    SetReportPreviewHook(nullptr);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(written);
    EXPECT_TRUE(messages().shown.isEmpty());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The size and the leading %PDF- mark show that a real document was written, not just an empty
    // file created.
    EXPECT_GT(file.size(), 1000);
    EXPECT_EQ(file.read(5), QByteArray("%PDF-"));
}

TEST_F(PatientWindowsTest, ListFilterNarrowsTheRowsUntilQueriedAgain) {
    TFrmXK_BRJBXX window;
    window.show();
    TPatientListPanel* list = window.list;
    ASSERT_EQ(list->patients()->rowCount(), 8);
    const int groupColumn = 6; // 正定型血型名称
    // One round per button, since both refresh and query must bring back all 8 rows after a
    // filter.
    for (QToolButton* again : {list->TBtnRefresh, list->TBtnQuery}) {
        list->setCurrentRow(list->patients()->locate("BRID00", "10006"));
        // The filter dialog starts from the current cell: with the row of 10006 and the forward
        // group column current, it opens with O already filled in.
        list->DBGridEhChry->setCurrentIndex(list->DBGridEhChry->model()->index(list->DBGridEhChry->currentIndex().row(), groupColumn));
        {
            // The script has to be in place before the click, because the click opens the dialog
            // that the script answers.
            DialogScript<FilterConditionDialog> script([](FilterConditionDialog& d) {
                EXPECT_EQ(d.EdtString->text(), QStringLiteral("O"));
                d.BtnOK->click();
            });
            list->TBtnFilter->click();
        }
        EXPECT_EQ(list->DBGridEhChry->model()->rowCount(), 2); // 王小明 and 孙美玲
        EXPECT_EQ(list->field("BRID00"), QStringLiteral("10006"));
        again->click();
        EXPECT_EQ(list->DBGridEhChry->model()->rowCount(), 8);
    }
}

TEST_F(PatientWindowsTest, SiteThatPrintsShowsTheResultAfterAChange) {
    // With 1 the print button is shown and a successful save goes on to the preview; with 0 the
    // button is hidden.
    setParam("XK_XXJDPRINT", "1");
    QList<rep::Document> shown;
    SetReportPreviewHook([&](const rep::Document& doc) { shown << doc; });
    TFrmXK_BRJBXX_EDIT dialog;
    openRecord(dialog, "10005");
    EXPECT_TRUE(dialog.bsSkinPrint->isVisible());
    dialog.btnbc0000->click();
    SetReportPreviewHook(nullptr);
    EXPECT_EQ(messages().last(), QStringLiteral("修改患者基本信息成功!"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].pages.value(0).findByName("Memo3")->text, QStringLiteral("钱志刚"));
    EXPECT_TRUE(dialog.isVisible()); // stays open after the preview
    dialog.reject();
    setParam("XK_XXJDPRINT", "0");
    TFrmXK_BRJBXX_EDIT other;
    openRecord(other, "10005");
    EXPECT_FALSE(other.bsSkinPrint->isVisible());
    other.reject();
}

TEST_F(PatientWindowsTest, PrintingAChangedRecordAsksForTheSaveFirst) {
    int previews = 0;
    SetReportPreviewHook([&](const rep::Document&) { ++previews; });
    TFrmXK_BRJBXX_EDIT dialog;
    openRecord(dialog, "10005");
    // Kept to be put back later. What counts is the content, so a field that was changed and then
    // restored is no longer an unsaved change.
    const QString stored = dialog.edttyktjd->text();
    dialog.edttyktjd->setText(stored + QStringLiteral("抗-E"));
    dialog.bsSkinPrintClick();
    EXPECT_EQ(messages().last(), QStringLiteral("患者基本信息尚未保存，请先保存再打印!"));
    EXPECT_EQ(previews, 0);
    // Back as stored, the record prints.
    dialog.edttyktjd->setText(stored);
    dialog.bsSkinPrintClick();
    EXPECT_EQ(previews, 1);
    dialog.reject();

    // A patient found in the add mode has no stored record until it is saved.
    TFrmXK_BRJBXX_EDIT adding;
    adding.SetEditMode("add");
    adding.show();
    adding.edtzyh000->setText("260007");
    adding.LookupPatientByNumber();
    // The lookup has already set the current patient, so the refusal below shows that a patient
    // number alone is not enough for printing.
    ASSERT_FALSE(CurrentBRID.isEmpty());
    adding.bsSkinPrintClick();
    EXPECT_EQ(messages().last(), QStringLiteral("患者基本信息尚未保存，请先保存再打印!"));
    EXPECT_EQ(previews, 1);
    adding.reject();
    SetReportPreviewHook(nullptr);
}
