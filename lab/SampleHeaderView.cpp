// The lab-result window's sample header: showing a sample's header row, the patient looked up
// by number, the header's lookups (department, doctor, diagnosis, specimen comment), its keys
// and the writing of each header field into the sample.

#include "lab/UnitJY_jyjgcl_NEW.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MessageService.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "lab/BacteriaPanel.h"
#include "lab/LabSampleService.h"
#include "lab/LabWindowParts.h"
#include "lab/SampleArrangement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

using namespace lab;
using namespace lab::window;

// The bed edit is enabled for class "1" alone, which agrees with NextHeaderField leaving the bed
// out for other patients.
void TFrmJY_jyjgcl_NEW::CmbBoxBrlbChange() {
    PatientClass = CmbBoxBrlb->currentValue();
    SPBrlb->setText(PatientClass == QLatin1String("1") ? QStringLiteral("住 院 号") : QStringLiteral("挂 号 号"));
    EditCh->setEnabled(PatientClass == QLatin1String("1"));
}

// Empties what belongs to the patient but keeps the number in EditZyh, because FindPatientByNumber
// calls this after a number was entered and then fills in that patient's samples. CurrentBRID00 is
// not reset here; clearShownSample does that.
void TFrmJY_jyjgcl_NEW::ClearPatientPanel() {
    // The header's own edits (not those of its lookups' popups, nor the edit of a combo).
    for (QLineEdit* e : PanJbxx->findChildren<QLineEdit*>())
        if (e != EditZyh && !qobject_cast<QComboBox*>(e->parentWidget()) && e->window() == PanJbxx->window())
            e->clear();
    // The codes live in these lists, not in the visible fields. Left filled, lookupCode would
    // return the previous patient's department, doctor or diagnosis code beside an empty field.
    for (TInputEditBDE* lookup : {IpEdit_BM, IpEdit_sqys, IpEdit_lczd, IedtBBPY})
        lookup->ResultList.clear();
    Edt_BZ->setEditText(QString());
    // The patient's choices too: no sex, age unit or urgency of the previous patient stays.
    for (QComboBox* c : {static_cast<QComboBox*>(EditXb), static_cast<QComboBox*>(cmbNLDW)}) {
        // Emptying the combo is not a choice by the user, so its change signals are held back.
        const QSignalBlocker block(c);
        c->setCurrentIndex(-1);
    }
    CheckB_JZBG->setChecked(false);
    CmbYbh->clear();
    // Values runs parallel to the combo's entries and holds the date of each sample number, so
    // both are emptied together.
    CmbYbh->Values.clear();
    CurrentYBH000.clear();
    CurrentPYRQ00.clear();
}

void TFrmJY_jyjgcl_NEW::clearShownSample() {
    // What the header, the results and the bacteria showed of the sample before would otherwise
    // stay on screen as this one's, and be written into it.
    ClearPatientPanel();
    // ClearPatientPanel spares the number and skips the line edits inside combos, so these are
    // emptied separately.
    EditZyh->clear();
    for (QComboBox* c : {static_cast<QComboBox*>(CmbBZ), static_cast<QComboBox*>(ecmbBBBZ0),
                         static_cast<QComboBox*>(EcmbBBZT)})
        c->setEditText(QString());
    CurrentBRID00 = 0;
    m_results->clear();
    PanelZLxm->clear();
    BacteriaPanel->clear();
}

// In the matching mode the number is whatever stands in the combo, typed or suggested, and needs
// no stored sample. In the other modes it is the number last loaded, which becomes empty again
// when loading finds no row.
QString TFrmJY_jyjgcl_NEW::shownSample() const {
    if (viewMode() == ModeMatch)
        return CmbYbh->currentText().trimmed();
    return CurrentYBH000.trimmed();
}

// The guard to call before anything is written from the header; it tells the user itself when no
// sample is shown, so callers simply return on false.
bool TFrmJY_jyjgcl_NEW::headerShowsSample() {
    if (!shownSample().isEmpty())
        return true;
    ShowInfo(NoSampleShownMessage());
    return false;
}

// Number and date must both be set before LoadSampleHeader, which reads them from the members: a
// sample is found by the two together. When no header row is found the results are already
// cleared, and loading stops there.
void TFrmJY_jyjgcl_NEW::CmbYbhChange() {
    CurrentYBH000 = CmbYbh->currentText();
    CurrentPYRQ00 = CmbYbh->currentValue();
    if (!LoadSampleHeader())
        return;
    m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00);
    // The names come from m_results, so this has to follow LoadSampleResults.
    PanelZLxm->setText(m_results->RequestItemNames());
    if (viewMode() == ModePending || viewMode() == ModeApproved)
        m_results->RecalcFormulaItems({});
}

// Finds a field by its object name, first among the line edits of the header panel, then among the
// combos of the whole window. An unknown name gives an empty string, just as an empty field does,
// so a misspelt or renamed widget goes unnoticed.
QString TFrmJY_jyjgcl_NEW::headerText(const char* name) const {
    const QString n = QString::fromLatin1(name);
    if (auto* e = PanJbxx->findChild<QLineEdit*>(n))
        return e->text();
    if (auto* c = findChild<QComboBox*>(n))
        return c->currentText();
    return {};
}

// Returns false when no row matches CurrentYBH000 and CurrentPYRQ00. Clearing then also empties
// these two, so outside the matching mode headerShowsSample refuses later writes.
bool TFrmJY_jyjgcl_NEW::LoadSampleHeader() {
    const QVariantMap r = LoadSampleHeaderRow(HisDB(), CurrentYBH000, CurrentPYRQ00);
    if (r.isEmpty()) {
        // Nothing of the sample shown before stays on screen to be taken for this one's.
        clearShownSample();
        // While matching, a number without a stored row is passed over without a message.
        if (viewMode() != ModeMatch)
            ShowPlainMessage(QStringLiteral("此状态下不存在该病人的样本号！"));
        return false;
    }
    showHeaderRow(r);
    return true;
}

void TFrmJY_jyjgcl_NEW::showHeaderRow(const QVariantMap& r) {
    // A column missing from the row reads as an empty string, so its field is emptied rather than
    // left with an old value.
    auto v = [&r](const char* n) { return r.value(QString::fromLatin1(n)).toString(); };
    CmbBoxBrlb->selectValue(v("MZZYBZ"));
    CheckB_JZBG->setChecked(v("YXBZ00") == QLatin1String("Y"));
    // Anything but "1" counts as "0" here, so the label and later queries work with one of two
    // classes whatever the row holds.
    PatientClass = v("MZZYBZ") == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    SPBrlb->setText(PatientClass == QLatin1String("1") ? QStringLiteral("住 院 号") : QStringLiteral("挂 号 号"));
    EditZyh->setText(v("ZYHGHH"));
    EditXm->setText(v("BRXM00"));
    const QString sex = v("XBMC00");
    // The indexes follow the order of the combo's entries: 男 is 0, 女 is 1, and any other or empty
    // text is 2.
    EditXb->setCurrentIndex(sex == QStringLiteral("男") ? 0 : sex == QStringLiteral("女") ? 1 : 2);
    // Whether an age is shown depends on CSRQ00, not on NL0000: without it the age stays empty
    // even if the row carries one. Both 日 and 天 select index 2, and an unknown unit selects 3.
    if (!v("CSRQ00").trimmed().isEmpty()) {
        EditNl->setText(v("NL0000"));
        const QString unit = v("NLDWMC");
        cmbNLDW->setCurrentIndex(unit == QStringLiteral("岁") ? 0 : unit == QStringLiteral("月") ? 1 : unit == QStringLiteral("日") || unit == QStringLiteral("天") ? 2 : 3);
    } else {
        EditNl->clear();
        cmbNLDW->setCurrentIndex(3);
    }
    EditFb->setText(v("FBMC00"));
    // Goes through presetLookup instead of setting the field alone, so that the code is stored
    // along with the visible name.
    presetLookup(HeaderLookup::Department, v("SQKSMC"), v("SQKS00"));
    EditCh->setText(v("CH0000"));
    EditHsrq->setText(v("BBSDRQ"));
    presetLookup(HeaderLookup::Doctor, v("SQYSXM"), v("SQYS00"));
    EditSqrq->setText(v("SQRQ00"));
    EditCyrq->setText(v("BBCYRQ"));
    Edt_TXM000->setText(v("TXM000"));
    EditDWMC->setText(v("TYDWMC"));
    EditJyys->setText(v("BGRXM0"));
    presetLookup(HeaderLookup::Diagnosis, v("ZDMC00"), v("ZDID00"));
    CmbBZ->setEditText(v("DYBZ00"));
    Edt_BZ->setEditText(v("DYBZ00"));
    ecmbBBBZ0->setEditText(v("BBBZ00"));
    // An empty specimen state is displayed as 合格.
    EcmbBBZT->setEditText(v("BBSM00").isEmpty() ? QStringLiteral("合格") : v("BBSM00"));
    // The matching mode leaves the specimen type as it stands. In the other modes a row without
    // one falls back to the type registered for the instrument.
    if (viewMode() != ModeMatch) {
        QString bb = v("BBID00").trimmed();
        if (bb.isEmpty())
            bb = HisDB().scalar(QStringLiteral("SELECT BBID00 FROM JY_JYYQZD WHERE YQDH00 = :YQDH"),
                                {{QStringLiteral("YQDH"), instrument()}}).toString();
        // Showing the stored type must not be taken for a new choice, so the combo's signals are
        // blocked while it is set.
        const QSignalBlocker block(EditBB);
        EditBB->selectValue(bb);
    }
    CurrentBRID00 = r.value(QStringLiteral("BRID00")).toLongLong();
}

// The two groups follow different conditions: the patient fields follow the lock, while class,
// number and sample number follow the view mode alone.
void TFrmJY_jyjgcl_NEW::LockPatientPanel(bool lock) {
    for (QWidget* w : {static_cast<QWidget*>(EditXm), static_cast<QWidget*>(EditXb), static_cast<QWidget*>(CmbBZ),
                       static_cast<QWidget*>(EditNl), static_cast<QWidget*>(cmbNLDW), static_cast<QWidget*>(EditSqks),
                       static_cast<QWidget*>(EditSqys), static_cast<QWidget*>(EditLczd), static_cast<QWidget*>(EditCh)})
        paint(w, !lock);
    // Unlocking suggests the instrument's next number as text; CurrentYBH000 is not assigned here,
    // but in the matching mode shownSample reads this text.
    if (!lock)
        CmbYbh->setEditText(QString::number(lab::NextSampleNumber(HisDB(), instrument())));
    const bool match = viewMode() == ModeMatch;
    for (QWidget* w : {static_cast<QWidget*>(CmbBoxBrlb), static_cast<QWidget*>(EditZyh), static_cast<QWidget*>(CmbYbh)})
        paint(w, match);
}

// What an entered number does depends on lock and mode. Locked in the matching mode it starts
// matching; locked in another mode it lists the patient's samples and loads the first; unlocked it
// only fills the header from the patient's data. An empty number does nothing.
void TFrmJY_jyjgcl_NEW::FindPatientByNumber() {
    const QString number = EditZyh->text().trimmed();
    if (number.isEmpty())
        return;
    auto& c = HisDB();
    if (!HeaderUnlocked) {
        if (viewMode() == ModeMatch) {
            StartMatching();
            return;
        }
        const auto samples = PatientSamples(c, PatientClass, number);
        if (samples.isEmpty()) {
            ShowPlainMessage(QStringLiteral("该病人检验信息不存在，请重新录入或以申请方式操作！"));
            EditZyh->setFocus();
            return;
        }
        // Has to come before the loop, since it also empties the sample combo and its dates. It is
        // reached only when samples were found, so a mistyped number leaves the header as it was.
        ClearPatientPanel();
        for (const auto& r : samples) {
            CmbYbh->addItem(r.value(QStringLiteral("YBH000")).toString());
            CmbYbh->Values << r.value(QStringLiteral("PYRQ00")).toString();
        }
        CmbYbh->setCurrentIndex(0);
        // Called directly because QComboBox signals no change when index 0 is already current, and
        // the first sample must be loaded in either case.
        CmbYbhChange();
        return;
    }
    // Unlocked: the patient is looked up and shown; nothing of it is written anywhere.
    const QVariantMap p = LookUpPatient(c, PatientClass, number);
    // An unknown number brings no message in the unlocked header; sex and age unit start at their
    // first entries.
    if (p.isEmpty()) {
        EditXb->setCurrentIndex(0);
        cmbNLDW->setCurrentIndex(0);
    } else {
        CurrentBRID00 = p.value(QStringLiteral("BRID00")).toLongLong();
        EditXm->setText(p.value(QStringLiteral("BRXM00")).toString());
        const QString sex = p.value(QStringLiteral("BRXB00")).toString();
        // Tests for the character within the text, where showHeaderRow compares the whole text, so
        // a value such as "男性" also selects index 0.
        EditXb->setCurrentIndex(sex.contains(QStringLiteral("男")) ? 0 : sex.contains(QStringLiteral("女")) ? 1 : 2);
        // The pair holds the age as text and the unit as an index into the combo.
        const auto age = SplitAgeText(p.value(QStringLiteral("NL0000")).toString());
        EditNl->setText(age.first);
        cmbNLDW->setCurrentIndex(age.second);
        EditFb->setText(p.value(QStringLiteral("FBMC00")).toString());
        EditCh->setText(p.value(QStringLiteral("CH0000")).toString());
        // The row with the highest JYYWID for this number and class supplies specimen comment,
        // state, department, doctor and diagnosis as starting values. Without such a row these
        // fields are left alone.
        const auto last = c.rows(c.limitRows(QStringLiteral("SELECT BBBZ00, BBSM00, SQKSMC, SQKS00, SQYSXM, SQYS00, ZDMC00, "
                                                            "ZDID00 FROM VW_JY_YW0000 WHERE ZYHGHH = :NO AND MZZYBZ = :MZZY "
                                                            "ORDER BY JYYWID DESC"),
                                             1),
                                 {{QStringLiteral("NO"), number}, {QStringLiteral("MZZY"), PatientClass}});
        if (!last.isEmpty()) {
            auto v = [&last](const char* n) { return last.first().value(QString::fromLatin1(n)).toString(); };
            ecmbBBBZ0->setEditText(v("BBBZ00"));
            EcmbBBZT->setEditText(v("BBSM00"));
            presetLookup(HeaderLookup::Department, v("SQKSMC"), v("SQKS00"));
            presetLookup(HeaderLookup::Doctor, v("SQYSXM"), v("SQYS00"));
            presetLookup(HeaderLookup::Diagnosis, v("ZDMC00").trimmed(), v("ZDID00"));
        }
    }
    EditBB->setFocus();
}

// The comments offered depend on the specimen type selected in EditBB, so the list has to be
// refilled after that changes.
void TFrmJY_jyjgcl_NEW::fillSpecimenComments() {
    fillCombo(ecmbBBBZ0,
              HisDB().rows(QStringLiteral("SELECT XH0000, BBBZ00 FROM JY_BBBZZD WHERE BBID00 = :BB ORDER BY XH0000"),
                           {{QStringLiteral("BB"), EditBB->currentValue()}}),
              QStringLiteral("BBBZ00"), QStringLiteral("XH0000"), true);
}

TInputEditBDE* TFrmJY_jyjgcl_NEW::headerLookup(HeaderLookup which) const {
    switch (which) {
    case HeaderLookup::Department: return IpEdit_BM;
    case HeaderLookup::Doctor: return IpEdit_sqys;
    case HeaderLookup::Diagnosis: return IpEdit_lczd;
    case HeaderLookup::SpecimenComment: break;
    }
    return IedtBBPY;
}

// Null means the edit is not one of the header's lookups; headerKeyPress relies on this to tell
// them from other edits of the same class.
QWidget* TFrmJY_jyjgcl_NEW::lookupField(const TInputEditBDE* lookup) const {
    if (lookup == IpEdit_BM)
        return EditSqks;
    if (lookup == IpEdit_sqys)
        return EditSqys;
    if (lookup == IpEdit_lczd)
        return EditLczd;
    if (lookup == IedtBBPY)
        return ecmbBBBZ0;
    return nullptr;
}

// Keeps three places in step: the stored row, the lookup's text and the visible field. It serves
// department, doctor and diagnosis only, because the cast needs a line edit and the specimen
// comment's field is a combo. A blank name drops the code too: name "" with code "12" leaves an
// empty list, and lookupCode then returns "".
void TFrmJY_jyjgcl_NEW::presetLookup(HeaderLookup which, const QString& name, const QString& code) {
    TInputEditBDE* lookup = headerLookup(which);
    lookup->ResultList = name.trimmed().isEmpty() ? QStringList() : PresetHeaderLookup(which, name, code);
    lookup->setText(name);
    static_cast<QLineEdit*>(lookupField(lookup))->setText(name);
}

// Returns an empty string when nothing is chosen, since the list then has no such line.
QString TFrmJY_jyjgcl_NEW::lookupCode(HeaderLookup which) const {
    return headerLookup(which)->ResultList.value(HeaderLookupCodeLine(which)).trimmed();
}

void TFrmJY_jyjgcl_NEW::ShowLookupEditor(const QString& typed, TInputEditBDE* lookup, QWidget* field) {
    // Translated into the panel's coordinates, so that the lookup covers the field exactly even
    // when the field sits inside a nested container.
    lookup->setGeometry(QRect(field->mapTo(PanJbxx, QPoint(0, 0)), field->size()));
    lookup->show();
    lookup->raise();
    lookup->setFocus();
    lookup->setText(typed);
}

void TFrmJY_jyjgcl_NEW::ShowSpecimenCommentPicker() {
    ShowLookupEditor(QString(), IedtBBPY, ecmbBBBZ0);
}

// Ends a department, doctor or diagnosis lookup and hands its choice to the field. IedtBBPY has
// its own exit: here it would be treated as a diagnosis, and its combo field would not fit the
// cast.
void TFrmJY_jyjgcl_NEW::HeaderLookupExit(TInputEditBDE* lookup) {
    if (!lookup->isVisible())
        return; // already left
    auto* field = static_cast<QLineEdit*>(lookupField(lookup));
    const HeaderLookup which = lookup == IpEdit_BM     ? HeaderLookup::Department
                               : lookup == IpEdit_sqys ? HeaderLookup::Doctor
                                                       : HeaderLookup::Diagnosis;
    const HeaderLookupChoice choice = TakeHeaderLookupChoice(which, lookup->ResultList, lookup->text());
    // After a choice ResultList is kept, because lookupCode reads the code from it later. Without
    // one, field and list are emptied together, so no code survives without its name.
    if (choice.chosen) {
        field->setText(choice.name);
    } else {
        field->clear();
        lookup->ResultList.clear();
    }
    // Hiding comes before clearing and before the focus moves, so an exit triggered again by these
    // steps stops at the visibility check above.
    lookup->hide();
    lookup->clear();
    field->setFocus();
}

// Unlike the other lookups, leaving without a choice keeps the comment already in the combo, and
// the list is emptied even after a choice since only the text is used.
void TFrmJY_jyjgcl_NEW::IedtBBPYExit() {
    if (!IedtBBPY->isVisible())
        return;
    const HeaderLookupChoice choice =
        TakeHeaderLookupChoice(HeaderLookup::SpecimenComment, IedtBBPY->ResultList, IedtBBPY->text());
    if (choice.chosen)
        ecmbBBBZ0->setEditText(choice.name);
    IedtBBPY->hide();
    IedtBBPY->clear();
    IedtBBPY->ResultList.clear();
    ecmbBBBZ0->setFocus();
}

// The reverse of headerWidget, comparing widget pointers. A new header field needs an entry in
// both and a place in NextHeaderField; otherwise its keys are not handled here. The panel matches
// only as itself, not through its children.
HeaderField TFrmJY_jyjgcl_NEW::headerField(const QObject* widget) const {
    const std::pair<const QObject*, HeaderField> fields[] = {
        {CmbYbh, HeaderField::SampleNumber}, {CmbBoxBrlb, HeaderField::PatientClass}, {EditZyh, HeaderField::Number},
        {EditBB, HeaderField::SpecimenType}, {ecmbBBBZ0, HeaderField::Comment},       {EditXm, HeaderField::Name},
        {EditXb, HeaderField::Sex},          {EditNl, HeaderField::Age},              {cmbNLDW, HeaderField::AgeUnit},
        {EditSqks, HeaderField::Department}, {EditCh, HeaderField::Bed},              {EditSqys, HeaderField::Doctor},
        {CmbBZ, HeaderField::Remark},        {EditLczd, HeaderField::Diagnosis},      {PanJbxx, HeaderField::Panel}};
    for (const auto& [w, field] : fields)
        if (w == widget)
            return field;
    return HeaderField::None;
}

QWidget* TFrmJY_jyjgcl_NEW::headerWidget(HeaderField field) const {
    switch (field) {
    case HeaderField::SampleNumber: return CmbYbh;
    case HeaderField::PatientClass: return CmbBoxBrlb;
    case HeaderField::Number: return EditZyh;
    case HeaderField::SpecimenType: return EditBB;
    case HeaderField::Comment: return ecmbBBBZ0;
    case HeaderField::Name: return EditXm;
    case HeaderField::Sex: return EditXb;
    case HeaderField::Age: return EditNl;
    case HeaderField::AgeUnit: return cmbNLDW;
    case HeaderField::Department: return EditSqks;
    case HeaderField::Bed: return EditCh;
    case HeaderField::Doctor: return EditSqys;
    case HeaderField::Remark: return CmbBZ;
    case HeaderField::Diagnosis: return EditLczd;
    case HeaderField::Panel: return PanJbxx;
    case HeaderField::None: break;
    }
    return nullptr;
}

// The header's keys: typing into a looked-up field, the lookups' Enter, the class and number
// keys, and Enter and Up along the header's order. True when the key was taken.
bool TFrmJY_jyjgcl_NEW::headerKeyPress(QObject* watched, QKeyEvent* key) {
    if (auto* lookup = qobject_cast<TInputEditBDE*>(watched); lookup && lookupField(lookup)) {
        // Every other key is left to the lookup edit, which needs it for typing and for moving in
        // its popup.
        if (!isEnterKey(key))
            return false;
        if (lookup == IedtBBPY)
            IedtBBPYExit();
        else
            PanJbxx->setFocus(); // leaving the lookup puts the choice into its field
        return true;
    }
    const HeaderField field = headerField(watched);
    if (field == HeaderField::None)
        return false;
    const bool plain = !(key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier));
    QString typed;
    switch (field) {
    case HeaderField::Department:
    case HeaderField::Doctor:
    case HeaderField::Diagnosis:
        // A key that does not open the lookup falls through to the Enter and Up handling below.
        if (lookupKey(key, &typed)) {
            const HeaderLookup which = field == HeaderField::Department ? HeaderLookup::Department
                                       : field == HeaderField::Doctor   ? HeaderLookup::Doctor
                                                                        : HeaderLookup::Diagnosis;
            ShowLookupEditor(typed, headerLookup(which), headerWidget(field));
            return true;
        }
        break;
    case HeaderField::Comment:
        if (key->key() == Qt::Key_Space && plain) {
            ShowSpecimenCommentPicker();
            return true;
        }
        break;
    case HeaderField::SampleNumber:
        if (key->key() == Qt::Key_Space && plain) {
            // The space is taken even when no popup opens, so it never ends up in the sample
            // number.
            if (viewMode() >= 0)
                CmbYbh->showPopup();
            return true;
        }
        break;
    case HeaderField::PatientClass:
        // A "2" is swallowed here. "0" and "1" pass, are neither Enter nor Up, and so reach the
        // combo through the false return further down.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && key->key() != Qt::Key_Space &&
            key->text() != QLatin1String("0") && key->text() != QLatin1String("1"))
            return true; // the class is chosen by its key, "0" or "1"
        break;
    case HeaderField::Number:
        // The same number can mean an inpatient or a registration number, so typing is refused
        // until a class is selected. Control keys have no printable text and still work.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && CmbBoxBrlb->currentIndex() < 0) {
            ShowPlainMessage(QStringLiteral("请先选择病人类别!"));
            CmbBoxBrlb->setFocus();
            return true;
        }
        if (isEnterKey(key)) {
            EditZyh->setText(EditZyh->text().trimmed().toUpper());
            // With an empty number the focus stays in the edit.
            if (!EditZyh->text().isEmpty())
                focusNextPrevChild(true); // leaving the edit looks the number up
            return true;
        }
        // Returns before the shared navigation, so Up stays with the edit; NextHeaderField
        // likewise gives None for this field.
        return false;
    default:
        break;
    }
    const bool forward = isEnterKey(key);
    if (!forward && key->key() != Qt::Key_Up)
        return false;
    const HeaderField next = NextHeaderField(field, forward, viewMode(), HeaderUnlocked, PatientClass == QLatin1String("1"));
    // The key goes back to the widget, so that Up in the class combo, for example, still changes
    // its entry.
    if (next == HeaderField::None)
        return false;
    headerWidget(next)->setFocus();
    return true;
}

// Writes one header field into the sample of the selected list row, whose number and date come
// from the list rather than from the header. Nothing is written in the matching mode or without a
// selected row. headerShowsSample is tested last, so its message appears only when a write would
// otherwise have happened, and the contents of a cleared header cannot overwrite the selected
// sample.
void TFrmJY_jyjgcl_NEW::writeHeader(int column, const QVariant& value) {
    const int mode = viewMode();
    const int row = listRow();
    if (mode == ModeMatch || row < 0 || !headerShowsSample())
        return;
    WriteSampleHeader(HisDB(), static_cast<HeaderColumn>(column), value, listValue(row, QStringLiteral("YBH000")),
                      listValue(row, QStringLiteral("PYRQ00")));
}

