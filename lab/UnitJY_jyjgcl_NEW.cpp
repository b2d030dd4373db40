/*
 * Runs the window in which a laboratory's samples are arranged, completed, approved, printed and
 * revoked. Instrument, date and view mode select the list: EcmbYqChange and RGZtClick lead to
 * LoadSampleList, which hands the row it selects to QueryLbAfterScroll, and that shows the sample
 * through TBtnDisplayClick. CurrentYBH000 and CurrentPYRQ00 name the sample being worked on,
 * BacteriaMode switches between the result grid and the bacteria panel, and ApproveThenPrint links
 * an approval to its printing. FormShow has to run first, because no list is loaded before it.
 * Pending input must be handed over by leaveResultRow before the sample or the mode changes.
 */
#include "lab/UnitJY_jyjgcl_NEW.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "controls/Skindisplayinput.h"
#include "controls/StandardKeys.h"
#include "controls/WorkProgress.h"
#include "lab/BacteriaPanel.h"
#include "lab/BacteriaResults.h"
#include "lab/LabPanels.h"
#include "lab/LabSampleService.h"
#include "lab/LabWidgets.h"
#include "lab/LabWindowParts.h"
#include "lab/ResultImages.h"
#include "lab/SampleApproval.h"
#include "lab/SampleArrangement.h"
#include "lab/UnitJY_JJZTS.h"
#include "lab/UnitJY_PLLR.h"
#include "lab/UnitJY_PLXG.h"
#include "lab/UnitJY_Password.h"
#include "lab/UnitJY_QFADD.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/labresult/LabResultLibrary.h"
#include "platform/reportengine/Report.h"

#include <QAbstractItemDelegate>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lab;

using namespace lab;
using namespace lab::window;

// --- start-up, instrument and modes -------------------------------------------------------

void TFrmJY_jyjgcl_NEW::FormShow() {
    if (m_shown)
        return;
    TfrmOperateModel::FormShow();
    m_shown = true;
    m_results->setUserId(LoginUserId);
    // A maximised child window of the main window.
    QTimer::singleShot(0, this, [this] {
        // The zero timer delays this until the event loop runs again. A window that is not inside
        // an MDI sub-window is left as it is.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->showMaximized();
    });
    tsGrid1->installEventFilter(this);
    PreviewFormKeys(this, [this](QWidget* focus, QKeyEvent* key) { return arrowKey(focus, key); });
    // Reaches nested edits too, such as the inner edit of an editable combo, but only controls
    // that exist at this moment.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
    for (QComboBox* c : findChildren<QComboBox*>())
        c->installEventFilter(this);
    // A separator is added only when one is missing; an empty path stays empty and does not turn
    // into the root folder.
    QString folder = ExePath;
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    const ini::IniFile loginIni(ini::findFileIgnoringCase(folder, QStringLiteral("LOGIN.INI")));
    // A workstation without this setting works as instrument "LX". Upper case makes the code
    // comparable with those in the database.
    WorkstationInstrument = loginIni.readString(QStringLiteral("YQSZ"), QStringLiteral("YQDH"), QStringLiteral("LX")).toUpper();

    ClearPatientPanel();
    PatientClass = QStringLiteral("0");
    PC->setCurrentIndex(0);
    DTP->setMaximumDate(QDate::currentDate());
    DTP->setDate(QDate::currentDate());
    NextSampleNumber = 0;
    SedimentFactorValue = SedimentFactor();
    m_results->setSedimentFactor(SedimentFactorValue);

    auto& c = HisDB();
    // Each entry is numbered in front of its name, as in "1|name", while the value behind it stays
    // the BBID00.
    fillCombo(EditBB,
              c.rows(QStringLiteral("SELECT BBID00, ROW_NUMBER() OVER (ORDER BY BBID00) || '|' || BBMC00 BBMC00 FROM BM_BBZD00 "
                                    "ORDER BY BBID00")),
              QStringLiteral("BBMC00"), QStringLiteral("BBID00"));
    // Only one active prefix is used; without any row the prefix is "NO".
    const QVariant prefix = c.scalar(c.limitRows(QStringLiteral("SELECT QZ0000 FROM JY_SGCJZD WHERE DQZY00 = 'Y'"), 1));
    BarcodePrefix = prefix.isValid() ? prefix.toString() : QStringLiteral("NO");
    fillCombo(EcmbZYZB, c.rows(QStringLiteral("SELECT ZYZBID, ZYZBMC FROM BM_JYZYZB WHERE SYBZ00 = 'Y'")),
              QStringLiteral("ZYZBMC"), QStringLiteral("ZYZBID"));
    fillCombo(EcmbYQ,
              c.rows(QStringLiteral("SELECT YQDH00, YQDH00 || '|' || YQJC00 YQMC FROM JY_JYYQZD WHERE YXBZ00 = 'Y' "
                                    "AND YQSM00 LIKE '血型' ORDER BY YQDH00")),
              QStringLiteral("YQMC"), QStringLiteral("YQDH00"));
    fillCombo(EcmbBBZT,
              c.rows(QStringLiteral("SELECT DM0000, VALUE0 FROM XT_ZD0000 WHERE YXBZ00 = '1' AND ZDBM00 = 'BBZT00' ORDER BY DM0000")),
              QStringLiteral("VALUE0"), QStringLiteral("DM0000"));
    const auto inst = c.rows(QStringLiteral("SELECT ZYZBID, BBID00 FROM JY_JYYQZD WHERE YQDH00 = :YQDH"),
                             {{QStringLiteral("YQDH"), WorkstationInstrument}});
    if (!inst.isEmpty()) {
        EcmbZYZB->selectValue(inst.first().value(QStringLiteral("ZYZBID")).toString());
        EditBB->selectValue(inst.first().value(QStringLiteral("BBID00")).toString());
    }
    // Comes last, since EcmbYqChange loads the list and UpdateBacteriaMode reads the group combo,
    // which must be filled and set by then.
    EcmbYQ->selectValue(WorkstationInstrument);
    EcmbYqChange();
}

void TFrmJY_jyjgcl_NEW::selectInstrument(const QString& code) {
    EcmbYQ->selectValue(code);
    EcmbYqChange();
}

QString TFrmJY_jyjgcl_NEW::instrument() const {
    return EcmbYQ->currentValue();
}

int TFrmJY_jyjgcl_NEW::viewMode() const {
    return RGZt->checkedId();
}

// Checking a button from code sends no click, so the handler is called directly. The mode must be
// the id of a button in the group.
void TFrmJY_jyjgcl_NEW::setViewMode(int mode) {
    RGZt->button(mode)->setChecked(true);
    RGZtClick();
}

QString TFrmJY_jyjgcl_NEW::listDate() const {
    return DTP->date().toString(QStringLiteral("yyyyMMdd"));
}

// The upper limit is raised first when needed, because the date edit would otherwise hold a later
// date back at its limit.
void TFrmJY_jyjgcl_NEW::setListDate(const QDate& date) {
    DTP->setMaximumDate(qMax(date, DTP->maximumDate()));
    DTP->setDate(date);
}

// Moves the whole window to the instrument now in the combo. The closing RGZtClick loads the list
// again, this time with the BacteriaMode, next number and specimen type that belong to the new
// instrument.
void TFrmJY_jyjgcl_NEW::EcmbYqChange() {
    SedimentFactorValue = SedimentFactor(QStringLiteral("不稀释"), QStringLiteral("5ml"), QStringLiteral("1小格"));
    m_results->setSedimentFactor(SedimentFactorValue);
    LoadSampleList();
    UpdateBacteriaMode();
    const QString code = instrument();
    lblYQDH->setText(code);
    auto& c = HisDB();
    edtYBH000->setText(NextSampleNumberText(c, code));
    // The number drops its leading zeros here: "0007" becomes 7.
    NextSampleNumber = edtYBH000->text().toInt();
    Edt_TXM->selectAll();
    Edt_TXM->setFocus();
    Panel_MY->setVisible(code == QLatin1String("LD"));
    // Starting with 0 keeps the comma list from ever being empty: items 12 and 15 give "0,12,15",
    // an instrument without items gives "0". ArrangeByBarcode receives it as its request items.
    InstrumentRequestItems = QStringLiteral("0");
    for (const auto& r : c.rows(QStringLiteral("SELECT DISTINCT ZLXMID FROM JY_ZLBGDY WHERE YQDH00 = :YQDH"),
                                {{QStringLiteral("YQDH"), code}}))
        InstrumentRequestItems += u',' + r.value(QStringLiteral("ZLXMID")).toString();
    const QVariant bb = c.scalar(QStringLiteral("SELECT BBID00 FROM JY_JYYQZD WHERE YQDH00 = :YQDH"), {{QStringLiteral("YQDH"), code}});
    EditBB->selectValue(bb.toString());
    RGZtClick();
}

// Sets what each mode permits: items are added and samples approved only while pending, printing
// needs an approved or printed sample, and deleting works in matching and pending. Handlers and
// the list menu read the button states set here, so a new rule belongs in this place.
void TFrmJY_jyjgcl_NEW::setModeButtons(int mode) {
    if (mode == ModeAll)
        return; // "全 部" keeps the settings of the mode before it
    TBtnAdd->setEnabled(mode == ModePending);
    TBtnDelete->setEnabled(mode == ModeMatch || mode == ModePending);
    // Relies on the order of the mode values, with matching below pending and the later stages
    // above it.
    TBtnCan->setEnabled(mode >= ModePending);
    TBtnConfirm->setEnabled(mode == ModePending);
    TBtnPrint->setEnabled(mode == ModeApproved || mode == ModePrinted);
    TBtnPPrint->setEnabled(TBtnPrint->isEnabled());
    m_batchApproveEnabled = mode == ModePending;
    paint(EditBB, mode == ModeMatch || mode == ModePending);
    paint(ecmbBBBZ0, mode == ModePending);
    paint(EcmbBBZT, mode == ModePending);
    m_results->setMode(mode);
    // Matching starts with an empty patient and the next free number already filled in.
    if (mode == ModeMatch) {
        CmbYbh->setEditText(QString::number(NextSampleNumber));
        CmbBoxBrlb->setCurrentIndex(0);
        CmbBoxBrlbChange();
        EditZyh->clear();
        CmbBZ->setEditText(QString());
    }
    // Outside matching the patient header is locked whatever HeaderUnlocked says.
    LockPatientPanel(mode == ModeMatch ? !HeaderUnlocked : true);
}

void TFrmJY_jyjgcl_NEW::RGZtClick() {
    leaveResultRow(); // in the mode it was typed in
    ClearPatientPanel();
    setModeButtons(viewMode());
    // setModeButtons returns early for ModeAll, so the result grid learns of that mode only
    // through this call.
    m_results->setMode(viewMode());
    LoadSampleList();
}

// --- the sample list ------------------------------------------------------------------------

void TFrmJY_jyjgcl_NEW::LoadSampleList() {
    if (!m_shown)
        return;
    const int mode = viewMode();
    PrintCategory = CategoryLetter(CmbGL->currentText());
    const SampleListQuery q = BuildSampleListQuery(mode, PrintCategory, instrument(),
                                                   listDate(), m_listOrder, m_listDescending);
    // Must precede the clearing below, while the grid still holds the sample the input was typed
    // for.
    leaveResultRow();
    m_listLoading = true;
    QueryLb->setRowCount(0);
    m_results->clear();
    PanelZLxm->clear();
    const auto rows = HisDB().rows(q.sql, q.params);
    QueryLb->setRowCount(int(rows.size()));
    int target = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap& row = rows.at(r);
        for (int c = 0; c < LcCount; ++c) {
            auto* it = new QStandardItem(row.value(QString::fromLatin1(kListFields[c])).toString());
            // The sample number's cell also carries the sample's date and record number as hidden
            // data; listValue and QueryLbAfterScroll fetch them from there. Urgent samples, marked
            // "1" or "Y", get their own background.
            if (c == LcYBH000) {
                const QString urgent = row.value(QStringLiteral("YXBZ00")).toString();
                it->setBackground(TResultGridModel::ColorFromBgr(
                    urgent == QLatin1String("1") || urgent == QLatin1String("Y") ? 65535 : kListColour));
                it->setData(row.value(QStringLiteral("PYRQ00")), kPyrqRole);
                it->setData(row.value(QStringLiteral("RECNO")), kRecnoRole);
                if (row.value(QStringLiteral("RECNO")).toInt() == ListPosition)
                    target = r;
            }
            QueryLb->setItem(r, c, it);
        }
    }
    m_listLoading = false;
    // An empty sample number empties the bacteria panel, which would otherwise still show the
    // sample before.
    if (rows.isEmpty() && BacteriaMode)
        BacteriaPanel->LoadBacteriaResults(listDate(), QString());
    if (rows.isEmpty()) {
        // No sample, no patient: the number of the last one shown goes too (the header is
        // locked in these modes; in "对 应" the mode has emptied it already).
        ClearPatientPanel();
        if (mode != ModeMatch)
            EditZyh->clear();
    } else {
        // The flag covers the move of the cursor, and QueryLbAfterScroll is then called once by
        // hand. This way the sample is also shown when the current row index has not changed.
        m_listLoading = true;
        tsDBGrid1->setCurrentIndex(QueryLb->index(target, 0));
        m_listLoading = false;
        QueryLbAfterScroll();
    }
    // The number of the sample shown; a sample that cannot be shown leaves the combo empty, so
    // that nothing is written into it under a number kept on screen.
    if (!edtYBH000->text().isEmpty() && digitsOnly(edtYBH000->text()) && mode != ModeMatch && listRow() >= 0 &&
        !shownSample().isEmpty())
        CmbYbh->setEditText(listValue(listRow(), QStringLiteral("YBH000")));
    if (CmbYbh->isEnabled())
        CmbYbh->setFocus();
}

int TFrmJY_jyjgcl_NEW::listRow() const {
    return tsDBGrid1->currentIndex().isValid() ? tsDBGrid1->currentIndex().row() : -1;
}

int TFrmJY_jyjgcl_NEW::listRowCount() const {
    return QueryLb->rowCount();
}

// An invalid row or an unknown field gives an empty text, so the -1 of listRow can be passed
// straight in. PYRQ00 is read from the hidden data of the number cell, not from a column.
QString TFrmJY_jyjgcl_NEW::listValue(int row, const QString& field) const {
    if (row < 0 || row >= QueryLb->rowCount())
        return {};
    if (field == QLatin1String("PYRQ00"))
        return QueryLb->item(row, LcYBH000)->data(kPyrqRole).toString();
    for (int c = 0; c < LcCount; ++c)
        if (field == QLatin1String(kListFields[c]))
            return QueryLb->item(row, c)->text();
    return {};
}

// A row that is already current is left alone, so nothing is reloaded for it.
void TFrmJY_jyjgcl_NEW::moveListTo(int row) {
    if (row < 0 || row >= QueryLb->rowCount() || row == listRow())
        return;
    tsDBGrid1->setCurrentIndex(QueryLb->index(row, 0));
}

// Switches between the result grid with its image page and the bacteria panel with its two pages.
// The message about a missing group does not stop the switch, which depends on the instrument
// alone.
void TFrmJY_jyjgcl_NEW::UpdateBacteriaMode() {
    if (EcmbZYZB->count() == 0 || EcmbZYZB->currentText().trimmed().isEmpty())
        ShowInfo(QStringLiteral("请选择仪器组别！"));
    BacteriaMode = IsBacteriaInstrument(HisDB(), instrument());
    BacteriaPanel->resultGroup()->setVisible(BacteriaMode);
    tsGrid1->setVisible(!BacteriaMode);
    PC->setTabVisible(PC->indexOf(ImagePage), !BacteriaMode);
    PC->setTabVisible(PC->indexOf(BacteriaPanel->antibioticPage()), BacteriaMode);
    PC->setTabVisible(PC->indexOf(BacteriaPanel->commentPage()), BacteriaMode);
    if (!BacteriaMode) {
        BacteriaPanel->clear();
        return;
    }
    // The bacteria of the sample shown, none when the list's sample cannot be shown.
    BacteriaPanel->LoadBacteriaResults(listDate(), CurrentYBH000.trimmed());
    BacteriaPanel->setEditStateFrom(listDate(), CurrentYBH000.trimmed());
}

void TFrmJY_jyjgcl_NEW::N2Click() {
    TFrmJY_PLLR dlg(instrument(), this);
    dlg.exec();
    // Reloaded however the dialog was closed, since the batch may have changed the sample shown;
    // N3Click does the same.
    m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00);
}

void TFrmJY_jyjgcl_NEW::N3Click() {
    TFrmJY_PLXG dlg(instrument(), this);
    dlg.exec();
    m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00);
}

// Shows the sample under the list cursor. What was typed for the sample before is saved or handed
// over first, then calculated items are added, and only then are the results loaded, so that the
// grid includes them.
void TFrmJY_jyjgcl_NEW::QueryLbAfterScroll() {
    const int row = listRow();
    if (row < 0)
        return;
    if (BacteriaMode) {
        // Must come before the load below, which replaces the comments still held for the previous
        // sample.
        if (viewMode() >= ModePending)
            BacteriaPanel->SaveBacteriaComments();
        BacteriaPanel->LoadBacteriaResults(listDate(), listValue(row, QStringLiteral("YBH000")));
    }
    // Input of the row being edited belongs to the sample it was typed for.
    leaveResultRow();
    // Remembered so that the next LoadSampleList can return to this sample even when its row has
    // moved.
    ListPosition = QueryLb->item(row, LcYBH000)->data(kRecnoRole).toInt();
    SedimentFactorValue = SedimentFactor();
    m_results->setSedimentFactor(SedimentFactorValue);
    const int mode = viewMode();
    // Calculated items are written only while a sample is being matched or pending; approved and
    // printed results are not touched by looking at them.
    if (mode == ModeMatch || mode == ModePending) {
        QString error;
        if (!InsertCalculatedItems(HisDB(), listValue(row, QStringLiteral("YBH000")), listValue(row, QStringLiteral("PYRQ00")),
                                   &error)) {
            // Without this the window would keep the previous sample, and later actions would
            // apply to it although the cursor stands elsewhere.
            clearShownSample();
            ShowMessageDialog(LabWindowCaption(), QStringLiteral("出错"), error);
            return;
        }
    }
    TBtnDisplayClick();
    if (mode != ModeMatch && CheckBoxHistory->isChecked())
        m_results->LoadCompareValues(CurrentBRID00, listDate());
}

// Outside matching the number combo gets this one sample, and CmbYbhChange does the rest. In
// matching the combo holds the number meant for the next match, so it is left alone and the
// results are loaded directly.
void TFrmJY_jyjgcl_NEW::TBtnDisplayClick() {
    const int row = listRow();
    const QString ybh = listValue(row, QStringLiteral("YBH000")).trimmed();
    if (ybh.isEmpty())
        return;
    const QString pyrq = listValue(row, QStringLiteral("PYRQ00")).trimmed();
    if (viewMode() != ModeMatch) {
        CmbYbh->clear();
        CmbYbh->Values.clear();
        CmbYbh->addItem(ybh);
        // Values runs parallel to the combo's entries: the date at index 0 belongs to the number
        // at index 0.
        CmbYbh->Values << pyrq;
        CmbYbh->setCurrentIndex(0);
        CmbYbhChange();
    } else {
        CurrentYBH000 = ybh;
        CurrentPYRQ00 = pyrq;
        m_results->LoadSampleResults(ybh, pyrq);
        PanelZLxm->setText(m_results->RequestItemNames());
        CmbBoxBrlbChange();
        CmbBoxBrlb->setFocus();
    }
}

// Sorts by the clicked column and turns the direction at each click, whichever column it is. If
// SortAscending is true at the click, the list comes out descending and the flag becomes false, so
// the next click gives ascending. Columns from LcYXBZ00 on do not sort.
void TFrmJY_jyjgcl_NEW::tsDBGrid1HeadingClick(int column) {
    if (column < 0 || column >= LcYXBZ00)
        return;
    m_listOrder = QString::fromLatin1(kListFields[column]);
    m_listDescending = SortAscending;
    SortAscending = !SortAscending;
    // The title shows the order, which every later reload keeps.
    QHeaderView* header = tsDBGrid1->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, m_listDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    LoadSampleList();
}

// Takes only the number without the instrument code: "27" on instrument "LX" looks for "LX0027".
// More than four characters or a non-digit brings a message; a number missing from the list just
// returns false.
bool TFrmJY_jyjgcl_NEW::JumpToSample(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() > 4 || !digitsOnly(t)) {
        Messages().showBox(QStringLiteral("请输入0~4位标本号"), QStringLiteral("提示"), MessageService::Icon::Warning);
        return false;
    }
    const QString target = instrument() + t.rightJustified(4, u'0');
    for (int r = 0; r < QueryLb->rowCount(); ++r)
        if (listValue(r, QStringLiteral("YBH000")) == target) {
            moveListTo(r);
            return true;
        }
    return false;
}

// Searches by name and number across the states, switches to the mode in which the first hit is
// listed, and puts the cursor on it. State "2" counts as not found, and a state without a mode
// changes nothing. The search panel closes in every case.
void TFrmJY_jyjgcl_NEW::Button_OKClick() {
    const QString name = Edt_xm->text().trimmed();
    const QString number = Edt_ZYH->text().trimmed();
    const auto found = SearchSamples(HisDB(), instrument(), listDate(), name, number);
    const QString state = found.isEmpty() ? QString() : found.first().value(QStringLiteral("JGZT00")).toString().trimmed();
    if (found.isEmpty() || state == QLatin1String("2")) {
        ShowInfo(QStringLiteral("没有找到符合条件的样本！"));
    } else if (const int mode = ModeOfState(state); mode >= 0) {
        setViewMode(mode);
        // The number is compared when one was entered, otherwise the name; the first matching row
        // wins.
        const QString field = number.isEmpty() ? QStringLiteral("BRXM00") : QStringLiteral("ZYHGHH");
        const QString value = found.first().value(field).toString();
        for (int r = 0; r < listRowCount(); ++r)
            if (listValue(r, field) == value) {
                moveListTo(r);
                break;
            }
    }
    Edt_xm->clear();
    Edt_ZYH->clear();
    Panel19->hide();
}

// Lays the picker over the instrument combo with the typed text in it. The old ResultList is
// emptied first, so InputEditBDE_yqExit cannot take an earlier choice for a new one.
void TFrmJY_jyjgcl_NEW::ShowInstrumentPicker(const QString& typed) {
    InputEditBDE_yq->setGeometry(EcmbYQ->geometry());
    InputEditBDE_yq->ResultList.clear();
    InputEditBDE_yq->show();
    InputEditBDE_yq->raise();
    InputEditBDE_yq->setFocus();
    InputEditBDE_yq->setText(typed);
}

void TFrmJY_jyjgcl_NEW::InputEditBDE_yqExit() {
    // Copied before the picker is cleared. The code stands at index 1, hence the test for more
    // than one entry; an emptied text counts as no choice, and the instrument stays.
    const QStringList chosen = InputEditBDE_yq->ResultList;
    const bool picked = chosen.size() > 1 && !InputEditBDE_yq->text().trimmed().isEmpty();
    InputEditBDE_yq->hide();
    InputEditBDE_yq->clear();
    InputEditBDE_yq->ResultList.clear();
    if (!picked)
        return;
    EcmbYQ->selectValue(chosen.at(1).trimmed());
    EcmbYqChange();
}
// Acts only on a real change of row. Moving between cells of one row, or the first row set after a
// load, leaves nothing behind to hand over.
void TFrmJY_jyjgcl_NEW::resultRowChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (m_results->rowCount() == 0 || !previous.isValid() || previous.row() == current.row())
        return;
    m_results->RowLeft(previous.row());
}

// Offers input that fits the item's kind: "S" opens the text panel, "L" a menu of fixed choices.
// The row must exist, because it is read before anything is tested.
void TFrmJY_jyjgcl_NEW::showResultMenu(const QPoint& globalPos, int row) {
    const QString kind = m_results->row(row).rec.JGLX00.trimmed();
    if (!m_results->editable())
        return;
    if (kind == QLatin1String("S")) {
        // The panel stays open after this method returns, so the row its text belongs to is kept.
        m_textPanelRow = row;
        ResultDemo->setPlainText(m_results->row(row).cell);
        Panel22->show();
        ResultDemo->setFocus();
    } else if (kind == QLatin1String("L")) {
        QMenu PopupMenu1(this);
        PopupMenu1.setObjectName(QStringLiteral("PopupMenu1"));
        auto& c = HisDB();
        auto rows = c.rows(QStringLiteral("SELECT MC0000 FROM VW_JY_LBJGMB WHERE BGXMID = :ID ORDER BY XH0000"),
                           {{QStringLiteral("ID"), m_results->row(row).rec.BGXMID}});
        // An item without choices of its own gets the general ones stored under id 0.
        if (rows.isEmpty())
            rows = c.rows(QStringLiteral("SELECT MC0000 FROM VW_JY_DYFZB0 WHERE BGXMID = 0 AND LB0000 <> '2' ORDER BY XH0000"));
        for (const auto& r : rows) {
            const QString text = r.value(QStringLiteral("MC0000")).toString();
            QAction* a = PopupMenu1.addAction(text);
            // The value already in the cell is shown but cannot be chosen again.
            a->setEnabled(text != m_results->row(row).cell);
            connect(a, &QAction::triggered, this, [this, row, text] { m_results->setCellText(row, text); });
        }
        PopupMenu1.exec(globalPos);
    }
}

// Derives the menu from the mode and from the buttons set by setModeButtons. M_SEND is open when
// neither approving nor printing is, which is the case in matching, and in ModeAll when it was
// entered from there. M_COPY asks the mode itself and is therefore off in ModeAll.
void TFrmJY_jyjgcl_NEW::showListMenu(const QPoint& globalPos) {
    const int mode = viewMode();
    for (QAction* a : JGSHDY_Menu->actions())
        if (a->objectName() == QLatin1String("M_COPY"))
            a->setEnabled(mode == ModeMatch || mode == ModePending);
    for (QAction* a : JGSHDY_Menu->actions()) {
        const QString n = a->objectName();
        if (n == QLatin1String("M_SH") || n == QLatin1String("M_SHDY"))
            a->setEnabled(TBtnConfirm->isEnabled());
        else if (n == QLatin1String("M_DY") || n == QLatin1String("SHCX"))
            a->setEnabled(TBtnPrint->isEnabled());
        else if (n == QLatin1String("M_SEND"))
            a->setEnabled(!TBtnPrint->isEnabled() && !TBtnConfirm->isEnabled());
        else if (n == QLatin1String("XJJGSP"))
            a->setEnabled(m_batchApproveEnabled);
        else if (n == QLatin1String("N2") || n == QLatin1String("N3"))
            a->setEnabled(true);
    }
    JGSHDY_Menu->popup(globalPos);
}
// --- items, patterns, compare -------------------------------------------------------------

void TFrmJY_jyjgcl_NEW::TBtnAddClick() {
    while (!BacteriaMode && CmbYbh->count() > 0 && !CurrentYBH000.isEmpty()) {
        auto& c = HisDB();
        const SampleListQuery q = AddableItemsQuery(instrument(), m_results->ResultItemList());
        if (c.rows(q.sql, q.params).isEmpty()) {
            ShowPlainMessage(QStringLiteral("没有项目可以增加!"));
            return;
        }
        TfrmJY_QFADD dlg(c, q.sql, q.params, this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        QList<NewResultItem> items;
        for (const auto& r : dlg.selectedRows())
            items << NewResultItem{r.value(QStringLiteral("ZLXMID")).toString(), r.value(QStringLiteral("BGXMID")).toString(),
                                   r.value(QStringLiteral("QSZ000")).toString(), r.value(QStringLiteral("DW0000")).toString()};
        // A negative result means that adding failed and ends the loop without a reload.
        if (AddResultItems(c, items, CurrentYBH000, CurrentPYRQ00, Edt_TXM000->text(), instrument()) < 0)
            return;
        m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00);
        if (m_results->rowCount() > 0)
            tsGrid1->setCurrentIndex(m_results->index(m_results->rowCount() - 1, TResultGridModel::ColResult));
        tsGrid1->setFocus();
    }
}

// The mode decides what is deleted: in matching the whole sample of the list row, otherwise the
// one item under the grid cursor. In bacteria mode the user is sent to the antibiotic page
// instead.
void TFrmJY_jyjgcl_NEW::TBtnDeleteClick() {
    if (BacteriaMode) {
        Messages().showBox(QStringLiteral("请在抗生素信息里进行操作！"), QString(), MessageService::Icon::Warning);
        return;
    }
    if (viewMode() != ModeMatch) {
        const int r = tsGrid1->currentIndex().row();
        if (m_results->rowCount() == 0 || r < 0)
            return;
        // A copy, because the question runs its own event loop and the reload replaces the rows.
        const t_JYJGRecord rec = m_results->row(r).rec;
        if (!AskYesNo(QStringLiteral("确定要删除项目 \"%1\" 吗？").arg(rec.BGXMMC), QStringLiteral("询问")))
            return;
        if (DeleteResultRows(HisDB(), rec.YBH000, rec.PYRQ00, rec.BGXMID))
            m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00);
        return;
    }
    const int row = listRow();
    if (row < 0)
        return;
    const QString ybh = listValue(row, QStringLiteral("YBH000"));
    if (!AskYesNo(QStringLiteral("确定要删除标本 \"%1\" 吗？").arg(ybh), QStringLiteral("询问")))
        return;
    // Without an item id the call covers all results of the sample, so the list has to be read
    // again.
    if (DeleteResultRows(HisDB(), ybh, listValue(row, QStringLiteral("PYRQ00"))))
        LoadSampleList();
}

// Passes the item ids in grid order, because the pattern refers to positions. Afterwards the
// sample is looked up by its number, since its row may have changed in the reload.
void TFrmJY_jyjgcl_NEW::ApplyPositionPattern(const QString& pattern) {
    const int row = listRow();
    if (row < 0 || pattern.trimmed().isEmpty())
        return;
    const QString ybh = listValue(row, QStringLiteral("YBH000"));
    QStringList ids;
    for (const ResultRow& r : m_results->rows())
        ids << r.rec.BGXMID;
    // The qualification is needed: the plain name would find this member function.
    if (!lab::ApplyPositionPattern(HisDB(), pattern, ybh, listValue(row, QStringLiteral("PYRQ00")), ids))
        return;
    LoadSampleList();
    for (int r = 0; r < listRowCount(); ++r)
        if (listValue(r, QStringLiteral("YBH000")) == ybh)
            moveListTo(r);
    BitBtn_Next->setFocus();
}

// Hands over unfinished input of the current result row; with no current cell it does nothing. It
// is called before the mode, the list or the sample changes and before an approval reads the
// cells. One change of mode reaches it more than once, so repeated calls for the same row must
// stay harmless.
void TFrmJY_jyjgcl_NEW::leaveResultRow() {
    const QModelIndex cur = tsGrid1->currentIndex();
    if (!cur.isValid())
        return;
    // An open editor (the list moved or an approval ran while it had the keyboard) gives its
    // text to the cell it edits before the grid changes sample.
    if (QWidget* editor = tsGrid1->indexWidget(cur)) {
        QAbstractItemDelegate* delegate = tsGrid1->itemDelegate();
        // Commit before close: the text has to reach the model before RowLeft deals with the row.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    m_results->RowLeft(cur.row());
}

void TFrmJY_jyjgcl_NEW::CheckBoxHistoryClick() {
    const bool on = CheckBoxHistory->isChecked();
    for (int c = TResultGridModel::ColCompare; c <= TResultGridModel::ColDate; ++c)
        tsGrid1->setColumnHidden(c, !on);
    // The comparison values are read only when their columns are visible; QueryLbAfterScroll
    // follows the same rule for each new sample.
    if (on)
        m_results->LoadCompareValues(CurrentBRID00, listDate());
}

// --- arrangement, matching, sending and copying -------------------------------------------------

void TFrmJY_jyjgcl_NEW::Edt_TXMKeyPress() {
    if (listDate() != GetServerDateText(QStringLiteral("YYYYMMDD")) &&
        !AskYesNo(QStringLiteral("排样日期不是系统日期，你确定用该日期排样吗？"), QStringLiteral("询问"))) {
        Edt_TXM->selectAll();
        return;
    }
    ArrangeInput in;
    in.barcode = Edt_TXM->text().trimmed();
    in.prefix = BarcodePrefix;
    in.requestItems = InstrumentRequestItems;
    in.instrument = instrument();
    in.listDate = listDate();
    in.sampleNumber = SampleNumber(instrument(), edtYBH000->text());
    in.userId = LoginUserId;
    in.urgent = ChkJz->isChecked();
    in.bacteriaMode = BacteriaMode;
    const ArrangeOutcome outcome = ArrangeByBarcode(HisDB(), in);
    switch (outcome) {
    case ArrangeOutcome::Arranged: {
        ChkJz->setChecked(false);
        // Counts on with at least four digits: "0041" gives "0042", while "9999" gives "10000", as
        // the padding does not cut. The number must be set before RGZtClick, which in matching
        // puts it into the number combo.
        const int next = edtYBH000->text().trimmed().toInt() + 1;
        edtYBH000->setText(QString::number(next).rightJustified(4, u'0'));
        NextSampleNumber = next;
        RGZtClick();
        Edt_TXM->clear();
        Edt_TXM->setFocus();
        for (int r = 0; r < listRowCount(); ++r)
            if (listValue(r, QStringLiteral("YBH000")) == in.sampleNumber)
                moveListTo(r);
        // Showing the new sample can move the focus into the header, so it is brought back for the
        // next scan.
        Edt_TXM->setFocus();
        return;
    }
    // The number has to be changed first, so the focus goes there and the barcode is scanned anew.
    case ArrangeOutcome::NumberInUse:
        Edt_TXM->clear();
        edtYBH000->setFocus();
        return;
    // The barcode stays and is selected, so the next scan overwrites it.
    case ArrangeOutcome::NoReportItems:
        Edt_TXM->selectAll();
        Edt_TXM->setFocus();
        return;
    // The list is read again to show what the database really holds; then the field is made ready
    // as in the default case.
    case ArrangeOutcome::Failed:
        RGZtClick();
        [[fallthrough]];
    default:
        Edt_TXM->clear();
        Edt_TXM->setFocus();
        return;
    }
}

// The first request supplies the patient for the header. The panel opens even when there are no
// requests, and the header then stays as it was.
void TFrmJY_jyjgcl_NEW::StartMatching() {
    const QString number = EditZyh->text().trimmed();
    const auto requests = MatchingRequests(HisDB(), PatientClass, number, instrument());
    if (!requests.isEmpty())
        showHeaderRow(requests.first()); // the patient of the requests in the header
    PanelDy->Open(requests, CmbYbh->currentText());
}

void TFrmJY_jyjgcl_NEW::M_SENDClick() {
    SendResult->Open();
}

void TFrmJY_jyjgcl_NEW::M_COPYClick() {
    PanelCopy->Open(DTP->date());
}

// --- approval, printing and revocation ----------------------------------------------------------

void TFrmJY_jyjgcl_NEW::TBtnConfirmClick() {
    if (BacteriaMode)
        ApproveBacteria();
    else
        ApproveSample();
    if (!ApproveThenPrint)
        RGZtClick();
}

// Approves the sample shown. Without an error pointer it reports everything itself; with one, as
// in the batch, refusals stay silent and a failure's text goes to the caller. The question about
// empty results and the critical values appear in both cases.
TFrmJY_jyjgcl_NEW::Approval TFrmJY_jyjgcl_NEW::ApproveSample(QString* error) {
    const QString ybh = shownSample();
    if (ybh.isEmpty() && listRow() >= 0 && !error) {
        nothingToApprove();
        return Approval::Nothing;
    }
    if (m_results->rowCount() == 0 || ybh.isEmpty())
        return Approval::Nothing;
    // An approved or printed report keeps its approver and time; it changes only through the
    // revocation.
    if (SampleApproved(HisDB(), ybh, CurrentPYRQ00.trimmed())) {
        if (!error)
            ShowInfo(QStringLiteral("该标本已审核"));
        return Approval::Nothing;
    }
    // Typed text must be in the cells before they are tested for being empty and before the
    // approval is written.
    leaveResultRow();
    ApprovalInput in;
    for (const ResultRow& r : m_results->rows())
        if (r.cell.trimmed().isEmpty())
            in.blankItems << r.rec.BGXMID;
    if (!in.blankItems.isEmpty() && !AskYesNo(QStringLiteral("尚有项目没结果,是否审核？"), QStringLiteral("询问")))
        return Approval::Declined;
    in.ybh = ybh;
    in.pyrq = CurrentPYRQ00.trimmed();
    in.specimenType = EditBB->currentValue();
    in.remark = Edt_BZ->currentText();
    in.condition = EcmbBBZT->currentText();
    in.comment = ecmbBBBZ0->currentText();
    in.urgent = CheckB_JZBG->isChecked();
    in.userId = LoginUserId;
    QString why;
    // Reads the text of why at the moment of the call, so why must be filled first. Clearing
    // ApproveThenPrint keeps M_SHDYClick from printing.
    auto failed = [&] {
        ApproveThenPrint = false;
        if (error)
            *error = why;
        else
            ShowMessageDialog(LabWindowCaption(), QStringLiteral("审核出错"), why);
        return Approval::Failed;
    };
    // The state is decided again by the write itself, because the earlier test may be out of date
    // by now.
    switch (ApproveSampleInDb(HisDB(), in, &why)) {
    case ApprovalWrite::Failed:
        return failed();
    case ApprovalWrite::AlreadyApproved:
        // Another workstation approved it meanwhile: its approval, critical values and urgency
        // stand, and nothing is printed on this one's behalf.
        ApproveThenPrint = false;
        if (!error)
            ShowInfo(QStringLiteral("该标本已审核"));
        return Approval::Nothing;
    case ApprovalWrite::Approved:
        break;
    }
    // From here on the sample is approved in the database. A failure below stops the printing and
    // a running batch, but does not take the approval back.
    bool critical = false;
    QStringList lines;
    try {
        lines = CriticalValueLines(HisDB(), in.ybh, in.pyrq, &critical);
    } catch (const db::DbError& e) {
        // The approval stands; its critical values must not pass unseen.
        why = QStringLiteral("样本已审核，但危急值未能读取，请重新打开该样本核对危急值：") + e.message();
        return failed();
    }
    if (critical) {
        if (!MarkSampleUrgent(HisDB(), in.ybh, in.pyrq, &why))
            return failed();
        ShowCriticalValues(lines, this);
    }
    return Approval::Approved;
}

// The bacteria counterpart of ApproveSample, using the list's date. It has no error pointer and
// shows its messages itself, also within a batch. The comments are saved only after the approval
// has succeeded.
TFrmJY_jyjgcl_NEW::Approval TFrmJY_jyjgcl_NEW::ApproveBacteria() {
    ApprovalInput in;
    in.ybh = shownSample();
    in.pyrq = listDate();
    in.specimenType = EditBB->currentValue();
    in.remark = Edt_BZ->currentText();
    in.condition = EcmbBBZT->currentText();
    in.comment = ecmbBBBZ0->currentText();
    in.urgent = CheckB_JZBG->isChecked();
    in.userId = LoginUserId;
    if (BacteriaPanel->bacteriaCount() == 0 || in.ybh.isEmpty()) {
        nothingToApprove();
        return Approval::Nothing;
    }
    if (SampleApproved(HisDB(), in.ybh, in.pyrq)) {
        ShowInfo(QStringLiteral("该标本已审核"));
        return Approval::Nothing;
    }
    if (!BacteriaPanel->ApproveBacteriaResults(in)) {
        ApproveThenPrint = false;
        return Approval::Failed;
    }
    BacteriaPanel->SaveBacteriaComments();
    return Approval::Approved;
}

void TFrmJY_jyjgcl_NEW::nothingToApprove() {
    Messages().showBox(QStringLiteral("没有数据可以审核"), QStringLiteral("提示"), MessageService::Icon::Warning);
}

// Approves and prints in one step. ApproveThenPrint must be set before the approval, which clears
// it on failure, and must still be set in TBtnPrintClick, because the view is still in pending
// mode and would otherwise print nothing.
void TFrmJY_jyjgcl_NEW::M_SHDYClick() {
    ApproveThenPrint = true;
    Approval result = Approval::Nothing;
    if (BacteriaMode)
        result = ApproveBacteria();
    else
        result = ApproveSample();
    if (result == Approval::Approved && ApproveThenPrint) {
        TBtnPrintClick();
        ApproveThenPrint = false;
        RGZtClick();
        return;
    }
    ApproveThenPrint = false;
    if (result == Approval::Failed)
        ShowPlainMessage(QStringLiteral("审核出错，不能自动打印!"));
    RGZtClick(); // declined or nothing to approve: nothing is printed
}

// Catches report and database errors here, so the callers go on afterwards and can still reload
// their list.
void TFrmJY_jyjgcl_NEW::PrintResults(const QString& date, const QString& first, const QString& last, const QString& state) {
    try {
        labresult::Library().PrintResult(winId(), &HisDB(), date, first, last, QString::number(LoginUserId), PrintCategory,
                                         state);
    } catch (const rep::ReportError& e) {
        ShowError(QStringLiteral("打印失败：") + e.message());
    } catch (const db::DbError& e) {
        ShowMessageDialog(LabWindowCaption(), QStringLiteral("出错"), e.message());
    }
}

// Prints the sample shown with state "6" when it is freshly approved or in the approved view, and
// "8" in the printed view. In other modes nothing is printed, but the list is reloaded all the
// same.
void TFrmJY_jyjgcl_NEW::TBtnPrintClick() {
    if (listRowCount() == 0)
        return;
    const int mode = viewMode();
    QString state;
    if ((mode == ModePending && ApproveThenPrint) || mode == ModeApproved)
        state = QStringLiteral("6");
    else if (mode == ModePrinted)
        state = QStringLiteral("8");
    if (!state.isEmpty() && !shownSample().isEmpty()) {
        const QString ybh = shownSample();
        PrintResults(CurrentPYRQ00.trimmed(), ybh, ybh, state);
    }
    // Kept before the reload, which sets CurrentYBH000 to the row it selects. If the sample has
    // left the list, the cursor stays on that row.
    const QString current = CurrentYBH000;
    LoadSampleList();
    for (int r = 0; r < listRowCount(); ++r)
        if (listValue(r, QStringLiteral("YBH000")) == current)
            moveListTo(r);
}

// The range panel serves two purposes, and RangePanelMode tells SpB_PLDYClick which one: "PLDY"
// prints, "PLSH" approves.
void TFrmJY_jyjgcl_NEW::TBtnPPrintClick() {
    RangePanelMode = QStringLiteral("PLDY");
    Panel_PLDY->Open();
}

void TFrmJY_jyjgcl_NEW::XJJGSPClick() {
    RangePanelMode = QStringLiteral("PLSH");
    Panel_PLDY->Open();
}

// Turns the two entered numbers into full sample numbers and prints or approves that range.
// Printing passes the range on in one call, while approving takes one sample after another through
// the window.
void TFrmJY_jyjgcl_NEW::SpB_PLDYClick() {
    int from = 0, to = 0;
    if (!Panel_PLDY->TakeRange(&from, &to))
        return;
    const QString first = SampleNumber(instrument(), QString::number(from));
    const QString last = SampleNumber(instrument(), QString::number(to));
    const int mode = viewMode();
    if (RangePanelMode == QLatin1String("PLDY")) {
        if (mode == ModeApproved)
            PrintResults(listDate(), first, last, QStringLiteral("6"));
        else if (mode == ModePrinted)
            PrintResults(listDate(), first, last, QStringLiteral("8"));
    } else if (RangePanelMode == QLatin1String("PLSH")) {
        // The samples of the range that the list holds now, from its last row backwards; each is
        // shown and approved once.
        QStringList targets;
        for (int r = listRowCount() - 1; r >= 0; --r) {
            // Compared as text, which follows the number order because the numbers share the
            // instrument code and a fixed width: "LX0009" comes before "LX0010".
            const QString ybh = listValue(r, QStringLiteral("YBH000"));
            if (ybh >= first && ybh <= last)
                targets << ybh;
        }
        // A modal bar while the range runs: nothing else starts on the connection meanwhile.
        bool failed = false;
        QString failure;
        {
            WorkProgress progress(this, QStringLiteral("正在批审，请稍候..."), int(targets.size()));
            for (const QString& ybh : targets) {
                progress.step();
                for (int r = 0; r < listRowCount(); ++r)
                    if (listValue(r, QStringLiteral("YBH000")) == ybh)
                        moveListTo(r);
                // A sample that could not be shown is skipped; approving now would act on a
                // different one.
                if (CurrentYBH000 != ybh)
                    continue;
                QString error;
                if (BacteriaMode) {
                    // A failure ends the whole batch. A declined or already approved sample does
                    // not, and the next one follows.
                    if (ApproveBacteria() == Approval::Failed)
                        break; // its failure is said by the microbiology approval
                } else if (ApproveSample(&error) == Approval::Failed) {
                    failed = true;
                    failure = error;
                    break;
                }
            }
        }
        // Shown after the block with the progress bar has ended, so the message does not compete
        // with a modal window.
        if (failed)
            ShowMessageDialog(LabWindowCaption(), QStringLiteral("结果批审失败，请联系管理员"), failure);
    }
    Panel_PLDY->Edt_ybhFrom->clear();
    Panel_PLDY->Edt_ybhEnd->clear();
    RGZtClick();
}

// Takes the list's sample back one stage. A pending one needs only the question, while an approved
// or printed one also needs the password and passes its reason on. Other modes leave without a
// change.
void TFrmJY_jyjgcl_NEW::TBtnCanClick() {
    const int row = listRow();
    if (row < 0)
        return;
    // The question names the sample it acts on: the list's, whatever the header shows.
    const QString ybh = listValue(row, QStringLiteral("YBH000")).trimmed();
    if (!AskYesNo(QStringLiteral("确定要将样本号") + ybh + QStringLiteral("撤销吗？"), QStringLiteral("询问")))
        return;
    const QString pyrq = listValue(row, QStringLiteral("PYRQ00")).trimmed();
    const int mode = viewMode();
    QString error;
    bool ok = true;
    if (mode == ModePending) {
        ok = RevokeArrangedSample(HisDB(), ybh, pyrq, &error, BacteriaMode);
    } else if (mode == ModeApproved || mode == ModePrinted) {
        QString reason;
        if (!AskRevocationPassword(HisDB(), LoginCode, &reason, this))
            return; // a wrong password changes nothing and says nothing
        ok = RevokeApprovedSample(HisDB(), ybh, pyrq, reason, LoginUserId, &error, BacteriaMode);
    } else {
        return;
    }
    if (!ok)
        ShowMessageDialog(LabWindowCaption(), QStringLiteral("撤销出错"), error);
    // Also after a failure, so that the list shows the state the database has now.
    LoadSampleList();
}

// --- images -------------------------------------------------------------------------------------

void TFrmJY_jyjgcl_NEW::PCChange(int index) {
    if (PC->widget(index) == ImagePage)
        LoadResultImages();
    else if (PC->widget(index) == BacteriaPanel->antibioticPage())
        BacteriaPanel->focusGroupLookup();
}

void TFrmJY_jyjgcl_NEW::LoadResultImages() {
    // With no sample shown the page is emptied, so that pictures of an earlier sample are not
    // taken for this one's.
    if (shownSample().isEmpty()) {
        ImagePage->Clear();
        return;
    }
    const int row = listRow();
    ImagePage->LoadResultImages(HisDB(), listValue(row, QStringLiteral("YBH000")), listValue(row, QStringLiteral("PYRQ00")),
                                EcmbYQ->currentText());
}
