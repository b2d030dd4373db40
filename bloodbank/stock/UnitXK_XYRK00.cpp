/*
 * Edits one bag of the stock at a time in a form that is browsing, adding or editing. Choosing a
 * product or Rh(D) loads the product's data into m_product, from which ApplyProduct derives price,
 * expiry date and unit; quantity and price in turn give the amount. A save checks the fields, then
 * inserts or updates in one transaction. The imports read a file by the configured format; two of
 * them fill the shared holding table and open a review window, the third has a window of its own.
 * Setting a field from code can run the same handlers as typing, so the order of assignments
 * matters throughout.
 */
#include "bloodbank/stock/UnitXK_XYRK00.h"

#include "app/DataModule.h"
#include "app/Decimal.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "bloodbank/FormParts.h"
#include "bloodbank/stock/StockImport.h"
#include "bloodbank/stock/UnitXK_RKINPUT.h"
#include "bloodbank/stock/UnitXK_RKImport.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "app/SessionParameters.h"
#include "app/TfrmRootModel.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "platform/db/DbFailure.h"
#include "platform/db/ServerClock.h"
#include "platform/db/Transaction.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace stockin;

namespace {

QLineEdit* makeEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

TSkinExpandComboBox* makeCombo(QWidget* parent, const char* name) {
    auto* c = new TSkinExpandComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Builds a lookup edit over a table or view. The order of columns is part of the contract:
// LookupEditExit shows the second one, so the name has to stand there. The table must also have
// PYSM00 and WBSM00, which are searched by fixed name. A hidden column is still a field of the
// query.
TSkinInputEdit* makeLookup(QWidget* parent, const char* name, const QString& table, const QString& filter,
                           const QList<QPair<QString, QString>>& columns, const QString& code, const QString& name_,
                           const QStringList& hidden = {}) {
    auto* e = new TSkinInputEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    TQueryOption& q = e->QueryOption;
    q.TableName = table;
    q.FilterStr = filter;
    for (const auto& [column, title] : columns)
        q.addField(column, title, 90, !hidden.contains(column));
    q.InputFieldBM = code;
    q.InputFieldMC = name_;
    q.InputFieldPYM = QStringLiteral("PYSM00");
    q.InputFieldWBM = QStringLiteral("WBSM00");
    e->DataBaseName = QStringLiteral("His_DB");
    return e;
}

QDateEdit* makeDate(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    d->setCalendarPopup(true);
    return d;
}

// Selects the entry whose item text is the text; -1 when there is none.
void selectItemText(QComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text)); }

} // namespace

TfrmXK_XYRK00::TfrmXK_XYRK00(QWidget* parent) : QDialog(parent), DeptId(LoginDeptId), UserId(LoginUserId) {
    setObjectName(QStringLiteral("frmXK_XYRK00"));
    setWindowTitle(QStringLiteral("血液入库"));

    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    TBtnImport = NamedButton(this, "TBtnImport", QStringLiteral("导入"), bar);
    TBtnAdd = NamedButton(this, "TBtnAdd", QStringLiteral("增加"), bar);
    TBtnEdit = NamedButton(this, "TBtnEdit", QStringLiteral("修改(&E)"), bar);
    TBtnDelete = NamedButton(this, "TBtnDelete", QStringLiteral("删除(&D)"), bar);
    TBtnSave = NamedButton(this, "TBtnSave", QStringLiteral("保存(&S)"), bar);
    TBtnCancel = NamedButton(this, "TBtnCancel", QStringLiteral("取消(&C)"), bar);
    TBtnExit = NamedButton(this, "TBtnExit", QStringLiteral("退出(&X)"), bar);
    bar->addStretch();
    root->addLayout(bar);

    auto* grid = new QGridLayout;
    root->addLayout(grid);
    EdtRKDH = makeEdit(this, "EdtRKDH");
    ECmbXYLY = makeCombo(this, "ECmbXYLY");
    EdtXYLYMC = makeLookup(this, "EdtXYLYMC", QStringLiteral("VW_XK_WLDWBM"), {},
                           {{QStringLiteral("WLDWBH"), QStringLiteral("编码")}, {QStringLiteral("WLDWMC"), QStringLiteral("来源名称")},
                            {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")}, {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")}},
                           QStringLiteral("WLDWBH"), QStringLiteral("WLDWMC"));
    EdtXDBH = makeEdit(this, "EdtXDBH");
    ECmbXYPZ = makeCombo(this, "ECmbXYPZ");
    EdtXXZ = makeEdit(this, "EdtXXZ");
    ECmbXYMC = makeCombo(this, "ECmbXYMC");
    ECmbXYRH = makeCombo(this, "ECmbXYRH");
    EdtRKSL = makeEdit(this, "EdtRKSL");
    ECmbRKDW = makeCombo(this, "ECmbRKDW");
    DateCXRQ = makeDate(this, "DateCXRQ");
    DateYXRQ = makeDate(this, "DateYXRQ");
    EdtDJ = makeEdit(this, "EdtDJ");
    EdtJE = makeEdit(this, "EdtJE");
    EdtJE->setReadOnly(true);
    EdtBZ = makeEdit(this, "EdtBZ");
    IEdtCXR = makeLookup(this, "IEdtCXR", QStringLiteral("BM_YGBM00"), QStringLiteral("CZBZ00<>'2'"),
                         {{QStringLiteral("PYSM00"), QStringLiteral("拼音首码")}, {QStringLiteral("ZWXM00"), QStringLiteral("姓名")},
                          {QStringLiteral("YGBH00"), QStringLiteral("内部码")}, {QStringLiteral("XKH000"), QStringLiteral("胸卡号")},
                          {QStringLiteral("WBSM00"), QStringLiteral("五笔码")}},
                         QStringLiteral("XKH000"), QStringLiteral("ZWXM00"), {QStringLiteral("YGBH00")});
    IEdtCFWZ = makeLookup(this, "IEdtCFWZ", QStringLiteral("VW_XK_CFWZBM"), {},
                          {{QStringLiteral("PYSM00"), QStringLiteral("拼音首码")}, {QStringLiteral("CFWZMC"), QStringLiteral("存放位置")},
                           {QStringLiteral("CFWZBH"), QStringLiteral("编号")}, {QStringLiteral("WBSM00"), QStringLiteral("五笔码")}},
                          QStringLiteral("CFWZBH"), QStringLiteral("CFWZMC"));
    // editingFinished comes when the focus leaves the edit, so a chosen row is turned into its
    // name then and not at each keystroke.
    for (TSkinInputEdit* e : {EdtXYLYMC, IEdtCXR, IEdtCFWZ})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { LookupEditExit(e); });
    // Quantities and prices take no letters.
    auto* number = new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\d*\.?\d*)")), this);
    EdtRKSL->setValidator(number);
    EdtDJ->setValidator(number);

    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("入库单："), EdtRKDH},   {QStringLiteral("血液来源："), ECmbXYLY},
        {QStringLiteral("来源单位："), EdtXYLYMC}, {QStringLiteral("血袋编号："), EdtXDBH},
        {QStringLiteral("血液品种："), ECmbXYPZ}, {QStringLiteral("献血者："), EdtXXZ},
        {QStringLiteral("血型名称："), ECmbXYMC}, {QStringLiteral("RH(D)："), ECmbXYRH},
        {QStringLiteral("入库数量："), EdtRKSL},  {QStringLiteral("入库单位："), ECmbRKDW},
        {QStringLiteral("采血日期："), DateCXRQ}, {QStringLiteral("有效期至："), DateYXRQ},
        {QStringLiteral("单价："), EdtDJ},        {QStringLiteral("金额："), EdtJE},
        {QStringLiteral("备注："), EdtBZ},        {QStringLiteral("采血者："), IEdtCXR},
        {QStringLiteral("存放位置："), IEdtCFWZ},
    };
    // Lays the fields out in two pairs of label and edit per row. Field 5, EdtXXZ, lands in row 5
    // / 2 = 2, with its label in column 2 and the edit in column 3. Inserting a field shifts those
    // after it.
    for (int i = 0; i < fields.size(); ++i) {
        auto* label = new QLabel(fields[i].first, this);
        // These two labels are kept, because they are hidden together with their edits further
        // down.
        if (fields[i].second == IEdtCXR)
            LblCXR = label;
        if (fields[i].second == IEdtCFWZ)
            LblCFWZ = label;
        grid->addWidget(label, i / 2, (i % 2) * 2, Qt::AlignRight);
        grid->addWidget(fields[i].second, i / 2, (i % 2) * 2 + 1);
        // The filter gives Enter its meaning in each of these fields.
        fields[i].second->installEventFilter(this);
    }

    connect(TBtnAdd, &QPushButton::clicked, this, &TfrmXK_XYRK00::TBtnAddClick);
    connect(TBtnEdit, &QPushButton::clicked, this, &TfrmXK_XYRK00::TBtnEditClick);
    connect(TBtnDelete, &QPushButton::clicked, this, &TfrmXK_XYRK00::TBtnDeleteClick);
    connect(TBtnSave, &QPushButton::clicked, this, &TfrmXK_XYRK00::TBtnSaveClick);
    connect(TBtnCancel, &QPushButton::clicked, this, &TfrmXK_XYRK00::TBtnCancelClick);
    connect(TBtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(TBtnImport, &QPushButton::clicked, this, &TfrmXK_XYRK00::TBtnInputClick);
    // Filling or resetting the combos moves the index without a user's choice; m_filling keeps
    // that from loading product data and overwriting price, date and unit.
    connect(ECmbXYPZ, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            ECmbXYPZChange();
    });
    connect(ECmbXYRH, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            ECmbXYRHChange();
    });
    // Waits until the user leaves the field, so a half-typed date is not clamped. Setting the date
    // from code does not fire this signal, which lets a stored expiry date survive loading.
    connect(DateCXRQ, &QDateEdit::editingFinished, this, &TfrmXK_XYRK00::DateCXRQExit);
    // textChanged also fires for setText, so a price set from the product data or by the check
    // updates the amount without a further call.
    connect(EdtRKSL, &QLineEdit::textChanged, this, &TfrmXK_XYRK00::UpdateAmount);
    connect(EdtDJ, &QLineEdit::textChanged, this, &TfrmXK_XYRK00::UpdateAmount);

    // Only the exact value "N" hides these fields; an empty setting shows them. The one parameter
    // covers the storage place as well as the collector.
    const bool showCollector = ParamXK_SFXSCXR0 != QStringLiteral("N");
    for (QWidget* w : {static_cast<QWidget*>(LblCXR), static_cast<QWidget*>(IEdtCXR), static_cast<QWidget*>(LblCFWZ),
                       static_cast<QWidget*>(IEdtCFWZ)})
        w->setVisible(showCollector);
    TBtnImport->setVisible(ParamXK_XYRKSFDR != QStringLiteral("N"));
}

void TfrmXK_XYRK00::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent comes again when the window is hidden and shown once more. The flag limits the
    // setup to the first time, or the user's entries would be reset.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Takes the server's date, so collection dates are judged alike on workstations whose clocks
// differ.
QDate TfrmXK_XYRK00::Today() const { return db::ServerClock::now().date(); }

void TfrmXK_XYRK00::FormShow() {
    SetControlState(0);
    TfrmRootModel::ApplyLookupSettingsToForm(this);
    // The parameter counts days back from today: with 3, a window opened on the 10th proposes the
    // 7th as the collection date.
    DateCXRQ->setDate(Today().addDays(-ParamXK_CXRQMRTQTS));
    DateYXRQ->setDate(Today());

    m_filling = true;
    FillExpandComboFromTable(ECmbXYLY, QStringLiteral("VW_XK_XYLYBM"), {}, QStringLiteral("XYLYMC"), QStringLiteral("XYLYMC"), 0, false);
    FillExpandComboFromTable(ECmbXYMC, QStringLiteral("VW_XK_XXBM00"), {}, QStringLiteral("XXMC00"), QStringLiteral("XXBH00"), 0, false);
    FillExpandComboFromTable(ECmbXYPZ, QStringLiteral("VW_XYPZBM"), {}, QStringLiteral("PZMC00"), QStringLiteral("PZID00"), -1, false);
    FillExpandComboFromTable(ECmbXYRH, QStringLiteral("VW_XK_RHXXBM"), {}, QStringLiteral("XXMC00"), QStringLiteral("XXBH00"), -1, true);
    FillExpandComboFromTable(ECmbRKDW, QStringLiteral("BM_TYZD00"), QStringLiteral("ZDMC00 = '血液库存单位'"), QStringLiteral("MC0000"),
                             QStringLiteral("MC0000"), 0, false);
    m_filling = false;
    // Choosing the first product and the empty Rh(D) runs their handlers as a user's choice.
    ECmbXYPZ->setCurrentIndex(ECmbXYPZ->count() > 0 ? 0 : -1);
    // setCurrentIndex sends no signal when the index is already the wanted one, so the handler is
    // called directly. If the signal did fire, the product is merely loaded a second time. The
    // same holds for Rh(D) below.
    ECmbXYPZChange();
    ECmbXYRH->setCurrentIndex(0);
    ECmbXYRHChange();

    if (!HasModuleRight(HisDB(), SystemCode, QStringLiteral("O60"), UserId))
        TBtnAdd->setVisible(false);
}

// State 0 is browsing, 1 a new bag, 2 an existing one. States 1 and 2 look the same here; they
// part in CheckInvalidData and TBtnSaveClick, which compare or write differently. Fields and save
// button are enabled together, opposite to the number box.
void TfrmXK_XYRK00::SetControlState(int state) {
    const bool browse = state == 0;
    TBtnAdd->setEnabled(browse);
    TBtnEdit->setEnabled(browse);
    TBtnExit->setEnabled(browse);
    // The number is locked during an edit because the save uses the text of this box to find the
    // row to update.
    EdtRKDH->setEnabled(browse);
    TBtnSave->setEnabled(!browse);
    TBtnCancel->setEnabled(!browse);
    for (QWidget* w : std::initializer_list<QWidget*>{ECmbXYLY, EdtXYLYMC, EdtXDBH, ECmbXYPZ, EdtXXZ, ECmbXYMC, ECmbXYRH, EdtRKSL,
                                                      ECmbRKDW, DateCXRQ, DateYXRQ, EdtDJ, EdtJE, EdtBZ, IEdtCXR, IEdtCFWZ})
        w->setEnabled(!browse);
    // setColor without a colour group applies to all groups, so the text of these fields stays
    // black when they are disabled and is not greyed out.
    for (QWidget* w : std::initializer_list<QWidget*>{EdtXYLYMC, DateCXRQ, DateYXRQ}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Text, Qt::black);
        w->setPalette(p);
    }
    m_state = state;
}

// Copies the chosen parts of m_product into the fields. Callers pass false for what must stay: a
// new collection date, for instance, moves only the expiry date and leaves price and unit alone.
void TfrmXK_XYRK00::ApplyProduct(bool price, bool expiry, bool unit) {
    if (price) {
        // Index -1 means no choice and index 0 is the empty entry at the top of the list; both
        // take the product's plain price. From index 1 on, the price depends on the Rh(D) text.
        if (ECmbXYRH->currentIndex() <= 0)
            EdtDJ->setText(m_product.price);
        else
            EdtDJ->setText(PriceForRh(m_product, ECmbXYRH->currentText()));
    }
    // Without a product there is no shelf life to count from, so the date in the field stays.
    if (expiry && m_product.found)
        DateYXRQ->setDate(ExpiryDate(DateCXRQ->date(), m_product.shelfLife, m_product.shelfUnit));
    if (unit && !m_product.unit.isEmpty()) {
        // A unit missing from the list is added so that it can be selected. Values receives it
        // too, since the combo keeps values beside its items and the two lists must stay parallel.
        if (ECmbRKDW->findText(m_product.unit) < 0) {
            ECmbRKDW->addItem(m_product.unit);
            ECmbRKDW->Values << m_product.unit;
        }
        selectItemText(ECmbRKDW, m_product.unit);
    }
}

void TfrmXK_XYRK00::ECmbXYPZChange() {
    m_product = LoadProductData(HisDB(), ECmbXYPZ->currentValue());
    ApplyProduct(true, true, true);
}

// Reloads the product and applies all three parts, so changing Rh(D) also sets expiry date and
// unit again, replacing what was typed there.
void TfrmXK_XYRK00::ECmbXYRHChange() {
    m_product = LoadProductData(HisDB(), ECmbXYPZ->currentValue());
    ApplyProduct(true, true, true);
}

// Clamps first and derives second, so the expiry date is counted from the date that remains in the
// field.
void TfrmXK_XYRK00::DateCXRQExit() {
    DateCXRQ->setDate(ClampCollectionDate(DateCXRQ->date(), Today()));
    ApplyProduct(false, true, false);
}

// Works on the texts as they stand and writes the read-only amount field. It runs for each change
// of quantity or price, including those made by code.
void TfrmXK_XYRK00::UpdateAmount() { EdtJE->setText(Amount(EdtRKSL->text(), EdtDJ->text())); }

// Empties the form after a deletion. The number box must be enabled at this point, as a disabled
// widget does not take the focus.
void TfrmXK_XYRK00::RKDini() {
    EdtRKDH->setFocus();
    // EdtJE follows EdtRKSL and EdtDJ in this list, because clearing those two can run
    // UpdateAmount, which writes into EdtJE.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{EdtRKDH, EdtXYLYMC, EdtXDBH, EdtXXZ, EdtRKSL, EdtDJ, EdtJE, EdtBZ, IEdtCXR, IEdtCFWZ})
        e->clear();
    // The combos return to their first entry without running their handlers, which would put a
    // price and a unit back into the cleared form.
    m_filling = true;
    for (TSkinExpandComboBox* c : {ECmbXYLY, ECmbXYPZ, ECmbXYMC, ECmbXYRH, ECmbRKDW})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    m_filling = false;
}

// Loads a stored bag into the fields, for Enter in the number box and for the start of an edit. An
// unknown number leaves the box selected for retyping and clears the text fields, while combos and
// dates keep what they show.
void TfrmXK_XYRK00::RKDRefresh(const QString& number) {
    const auto row = LoadBag(HisDB(), number);
    if (!row) {
        ShowInfo(QStringLiteral("该入库单不存在！"));
        EdtRKDH->setFocus();
        EdtRKDH->selectAll();
        for (QLineEdit* e : std::initializer_list<QLineEdit*>{EdtXYLYMC, EdtXDBH, EdtXXZ, EdtRKSL, EdtDJ, EdtJE, EdtBZ, IEdtCXR, IEdtCFWZ})
            e->clear();
        return;
    }
    const QVariantMap& r = *row;
    auto text = [&r](const char* column) { return r.value(QString::fromLatin1(column)).toString(); };
    // Goes through Decimal to turn the stored number into text; a value that cannot be converted,
    // such as null, gives an empty field.
    auto number_ = [&r](const char* column) {
        const auto d = Decimal::fromVariant(r.value(QString::fromLatin1(column)));
        return d ? d->toString() : QString();
    };
    EdtRKDH->setText(text("RKDH00"));
    ECmbXYLY->selectValue(text("XYLYMC"));
    selectItemText(ECmbXYPZ, text("XYPZMC")); // runs the product's handler
    ECmbXYMC->selectValue(text("XX0000"));
    ECmbXYRH->selectValue(text("RHXX00"));    // runs the Rh(D) handler
    // The stored values come after the handlers, so the window shows the stored row.
    EdtXYLYMC->setText(text("XYLYDW"));
    EdtXDBH->setText(text("XDBH00"));
    EdtXXZ->setText(text("XXZXM0"));
    EdtRKSL->setText(number_("RKSL00"));
    ECmbRKDW->setEditText(text("RKDW00"));
    selectItemText(ECmbRKDW, text("RKDW00"));
    IEdtCXR->setText(text("CXZXM0"));
    IEdtCFWZ->setText(text("CFWZ00"));
    EdtBZ->setText(text("BZ0000"));
    // Comes after the product and Rh(D) handlers, which would have calculated an expiry date of
    // their own over the stored one.
    DateCXRQ->setDate(TextToDateByServer(text("CXRQ00")));
    DateYXRQ->setDate(TextToDateByServer(text("YXRQ00")));
    EdtDJ->setText(number_("DJ0000"));
    // The amount is written last. Setting quantity and price above runs UpdateAmount, and a stored
    // amount that differs from the calculated one would be lost in another order.
    EdtJE->setText(number_("JE0000"));
}

// Proposes product and blood group of the newest bag, since deliveries tend to repeat them, but
// Rh(D) is set to positive whatever that bag had. Selecting runs the handlers, so price, expiry
// and unit follow. With no bag in stock the choices stay as they are.
void TfrmXK_XYRK00::RKMRXYPZ() {
    const auto newest = NewestBag(HisDB());
    if (!newest)
        return;
    selectItemText(ECmbXYPZ, newest->value(QStringLiteral("XYPZMC")).toString());
    ECmbXYMC->selectValue(newest->value(QStringLiteral("XX0000")).toString());
    ECmbXYRH->selectValue(QStringLiteral("阳性"));
}

void TfrmXK_XYRK00::TBtnAddClick() {
    // Must come first: the fields are disabled while browsing, and setFocus below needs an enabled
    // combo.
    SetControlState(1);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{EdtRKDH, EdtXYLYMC, EdtXDBH, EdtXXZ, EdtRKSL, EdtDJ, IEdtCFWZ, EdtBZ, IEdtCXR})
        e->clear();
    // Clearing quantity and price has just run UpdateAmount, so the starting amount is written
    // after the list.
    EdtJE->setText(QStringLiteral("0.00"));
    ECmbXYLY->setFocus();
    // Clearing the edits also removed the price, and the product combo keeps its choice and so
    // sends no signal. The product data is therefore loaded and applied by hand.
    m_product = LoadProductData(HisDB(), ECmbXYPZ->currentValue());
    ApplyProduct(true, true, true);
    EdtXYLYMC->setText(QStringLiteral("血站"));
    if (ParamXK_RKSFMRXYPZ == QStringLiteral("Y"))
        RKMRXYPZ();
}

// Takes the fields as text, exactly as shown and without checking them. Call it again after
// something has changed a field, as the result is a snapshot.
Bag TfrmXK_XYRK00::BagFromFields() const {
    Bag b;
    b.source = ECmbXYLY->currentText();
    b.sourceUnit = EdtXYLYMC->text();
    b.product = ECmbXYPZ->currentText();
    b.abo = ECmbXYMC->currentText();
    b.rh = ECmbXYRH->currentText();
    b.donor = EdtXXZ->text();
    b.bagNo = EdtXDBH->text();
    b.collected = DateEditToText(DateCXRQ);
    b.quantity = EdtRKSL->text();
    b.unit = ECmbRKDW->currentText();
    b.collector = IEdtCXR->text();
    b.price = EdtDJ->text();
    b.amount = EdtJE->text();
    b.storage = IEdtCFWZ->text();
    b.expiry = DateEditToText(DateYXRQ);
    b.remark = EdtBZ->text();
    return b;
}

// Brings the user to the field that a check complained about. Field::None leaves the focus where
// it is.
void TfrmXK_XYRK00::FocusField(Field field) {
    QWidget* w = nullptr;
    switch (field) {
    case Field::Expiry: w = DateYXRQ; break;
    case Field::Source: w = ECmbXYLY; break;
    case Field::SourceUnit: w = EdtXYLYMC; break;
    case Field::BagNo: w = EdtXDBH; break;
    case Field::Quantity: w = EdtRKSL; break;
    case Field::Price: w = EdtDJ; break;
    case Field::Amount: w = EdtJE; break;
    case Field::None: break;
    }
    if (w)
        w->setFocus();
}

// Checks the fields on their own first and asks the database about the bag number only when they
// pass. A refusal shows the reason and moves the focus; true means the save may go ahead.
bool TfrmXK_XYRK00::CheckInvalidData() {
    Bag b = BagFromFields();
    const CheckResult r = CheckBag(b);
    if (!r.ok()) {
        ShowWarning(r.message);
        FocusField(r.field);
        return false;
    }
    // When editing, the row's own stock-in number goes along, so the bag is not refused for
    // carrying its own bag number. A new bag passes an empty text. The answer holds only for this
    // moment, which is why the save still handles a duplicate.
    if (const QString refusal = BagNumberRefusal(HisDB(), b.bagNo, m_state == 2 ? EdtRKDH->text() : QString());
        !refusal.isEmpty()) {
        ShowWarning(refusal);
        FocusField(Field::BagNo);
        return false;
    }
    // CheckBag may alter the price in its copy. Writing it back runs UpdateAmount, so a caller
    // that read the fields earlier now has stale values.
    if (b.price != EdtDJ->text())
        EdtDJ->setText(b.price); // autologous blood: the amount follows
    return true;
}

void TfrmXK_XYRK00::TBtnSaveClick() {
    if (m_state == 0)
        return;
    db::Connection& c = HisDB();
    try {
        if (!CheckInvalidData())
            return;
        // Read after the check and not before it, because the check can change price and amount.
        const Bag bag = BagFromFields();
        QString number = EdtRKDH->text().trimmed();
        bool written = true;
        // The new number and the row that uses it belong to one transaction, so a failed insert
        // leaves no bag half written. An update that matches no row sets written to false and is
        // reported after the transaction.
        db::RunTransaction(c, [&] {
            if (m_state == 1) {
                number = NewStockInNumber(c);
                InsertBag(c, number, bag, DeptId, UserId);
            } else {
                written = UpdateBag(c, number, bag) > 0;
            }
        });
        if (!written) {
            // Nothing was written: no success to report.
            ShowWarning(QStringLiteral("该入库单不存在！"));
            // The state stays as it was, so the user can still read the entries or cancel.
            return;
        }
        // The number appears only once the bag is stored; after a failed insert the box stays
        // empty and the next try draws a new number.
        if (m_state == 1)
            EdtRKDH->setText(number);
    } catch (const db::DbFailure& e) {
        c.rollback(); // before the message, so nothing of the failed save stays pending
        if (e.kind() == db::DbFailure::Kind::Duplicate && e.column() == QLatin1String("XDBH00")) {
            // another workstation stocked the same bag in meanwhile: the stock-in's own words
            ShowMessageDialog(QStringLiteral("错误"), e.summary(), e.detail());
        } else {
            ShowMessageDialog(QStringLiteral("错误"), e.message());
        }
        return;
    } catch (const db::DbError& e) {
        c.rollback(); // before the message, so nothing of the failed save stays pending
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return;
    }
    ShowPlainMessage(QStringLiteral("保存成功！"));
    // The saved values remain on screen, now in browse state, with the number ready for a further
    // edit or deletion.
    SetControlState(0);
}

void TfrmXK_XYRK00::TBtnEditClick() {
    const QString number = EdtRKDH->text().trimmed();
    if (number.isEmpty()) {
        ShowWarning(QStringLiteral("请选择入库单！"));
        return;
    }
    // A bag that has left the stock may not be changed any more, so this is asked before the
    // fields are opened.
    if (IsBagOut(HisDB(), number)) {
        ShowWarning(QStringLiteral("此入库单已经出库不能修改！"));
        return;
    }
    SetControlState(2);
    // Loads the row anew, since the number box may have been retyped after the last display and
    // the fields could belong to another bag.
    RKDRefresh(number);
}

// Deletes by the number in the box, whatever bag the other fields show. The stock is asked first,
// so the user is not made to confirm a deletion that would be refused.
void TfrmXK_XYRK00::TBtnDeleteClick() {
    const QString number = EdtRKDH->text().trimmed();
    if (number.isEmpty()) {
        ShowWarning(QStringLiteral("请选择入库单！"));
        return;
    }
    db::Connection& c = HisDB();
    if (IsBagOut(c, number)) {
        ShowWarning(QStringLiteral("此入库单已经出库不能删除！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("你确定要删除该入库单吗?"), QStringLiteral("删除血液入库单确认")))
        return;
    try {
        DeleteBag(c, number);
        c.commit();
    } catch (const db::DbError& e) {
        c.rollback(); // before the message; the reason (a matched or issued bag) goes with it
        ShowMessageDialog(QStringLiteral("错误"), QStringLiteral("删除失败！"), e.message());
        return;
    }
    ShowInfo(QStringLiteral("删除成功！"));
    // Browse state comes before RKDini, which puts the focus on the number box and needs it
    // enabled.
    SetControlState(0);
    RKDini();
}

// Adding and editing write nothing before the save, so no rollback is needed. The fields keep what
// was typed.
void TfrmXK_XYRK00::TBtnCancelClick() { SetControlState(0); }

// Replaces the typed code by the second column of the chosen row. For IEdtCXR the columns begin
// with PYSM00 and ZWXM00, so entry 1 is the name. The lookups here have at least four columns; a
// shorter list means no row was chosen, and the text stays.
void TfrmXK_XYRK00::LookupEditExit(TSkinInputEdit* edit) {
    // A chosen row: the edit shows its name.
    if (edit->ResultList.size() > 3)
        edit->setText(edit->ResultList.value(1));
}

void TfrmXK_XYRK00::AskAndSave() {
    if (AskYesNo(QStringLiteral("是否保存？"), QStringLiteral("询问")))
        TBtnSaveClick();
}

// Makes Enter move from field to field. Swallowing the key matters in a QDialog, where an Enter
// that passes through can press a default button.
bool TfrmXK_XYRK00::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // In the lookup edits the space key asks for the lookup, any other key types plainly.
    if (watched == EdtXYLYMC || watched == IEdtCXR || watched == IEdtCFWZ)
        static_cast<TSkinInputEdit*>(watched)->ActAsEdit = key != Qt::Key_Space;
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    if (watched == EdtRKDH) {
        RKDRefresh(EdtRKDH->text().trimmed());
        return true;
    }
    // Amount and expiry date are brought up to date before the focus moves on to the fields that
    // show them.
    if (watched == EdtDJ)
        UpdateAmount();
    if (watched == DateCXRQ)
        DateCXRQExit();
    const bool collectorShown = !IEdtCXR->isHidden();
    // Only moves out of edits and date fields are listed. EdtRKSL leads to ECmbRKDW, and there the
    // chain pauses until the user picks a unit and goes on by himself.
    const QHash<QObject*, QWidget*> next = {
        {EdtXYLYMC, EdtXDBH}, {EdtXDBH, ECmbXYPZ}, {EdtXXZ, ECmbXYMC}, {EdtRKSL, ECmbRKDW}, {DateCXRQ, DateYXRQ},
        {DateYXRQ, EdtDJ},    {EdtDJ, EdtJE},      {EdtJE, EdtBZ},     {IEdtCXR, IEdtCFWZ},
    };
    // The remark is the last field when the collector is hidden, and Enter then offers to save.
    // Otherwise two more fields follow, and the offer comes after the storage place.
    if (watched == EdtBZ) {
        if (collectorShown)
            IEdtCXR->setFocus();
        else
            AskAndSave();
        return true;
    }
    if (watched == IEdtCFWZ) {
        AskAndSave();
        return true;
    }
    if (QWidget* w = next.value(watched)) {
        w->setFocus();
        return true;
    }
    // The combos keep the focus on Enter.
    return watched->inherits("QComboBox") ? true : QDialog::eventFilter(watched, event);
}

// Picks the import by the configured format. Format "2" also needs a file path in the parameters;
// without one, or with an unknown format, the button does nothing.
void TfrmXK_XYRK00::TBtnInputClick() {
    const QString format = ParamXK_RKDDRGE.trimmed();
    if (format == QStringLiteral("0"))
        ImportMapped();
    else if (format == QStringLiteral("1"))
        ImportDeliveryList();
    else if (format == QStringLiteral("2") && !ParamXK_XYRKDRLJ.trimmed().isEmpty())
        ImportDbf();
}

void TfrmXK_XYRK00::ImportMapped() {
    const QString mapPath = stockimport::MapFilePath();
    if (!QFileInfo::exists(mapPath)) {
        ShowWarning(QStringLiteral("请提供导入配置文件!"));
        return;
    }
    TFrmXK_RKINPUT input(this);
    input.DeptId = DeptId;
    input.UserId = UserId;
    // Lines the import window up with this one: same top and height, but its own left edge and
    // width.
    input.setGeometry(input.x(), y(), input.width(), height());
    const QString file = stockimport::ImportFileChooser()(this, stockimport::OperRecordFolder(),
                                                          QStringLiteral("Excel文件 (*.xls *.xlsx)"));
    if (file.isEmpty())
        return;
    // The import reads the worksheet named like the file ("送血单" of "送血单.xls").
    sheet::ImportTable table;
    QString error;
    // completeBaseName cuts only the last suffix, so "a.b.xls" looks for the worksheet "a.b".
    if (!sheet::ReadSpreadsheet(file, &table, &error, QFileInfo(file).completeBaseName())) {
        ShowWarning(error);
        return;
    }
    // Unlike the other two formats, the sheet goes to a window of its own together with the column
    // map, and not through FillAndReview.
    input.ShowSheet(file, table, stockimport::ReadColumnMap(mapPath));
    input.exec();
}

// Shared course of two imports. fill writes the holding rows, returns their count and names a
// product it could not find in its second argument. Only a complete, non-empty fill is committed
// and reviewed; the other outcomes clean up first and then tell the user.
void TfrmXK_XYRK00::FillAndReview(const std::function<int(db::Connection&, QString*)>& fill) {
    db::Connection& c = HisDB();
    // a stopped import leaves none of this workstation's rows behind
    const auto stop = [&c] {
        // The rollback removes what this import has written so far. The deletion after it needs a
        // commit of its own, because it also takes rows that an earlier commit left in the table.
        c.rollback();
        try {
            stockimport::DiscardHoldingRows(c);
            c.commit();
        } catch (const db::DbError&) {
            // A failure while cleaning up stays silent, as the caller goes on to show the reason
            // why the import stopped.
            c.rollback();
        }
    };
    QString missing;
    try {
        const int rows = fill(c, &missing);
        // Asked before the row count, so that an unknown product is named even if no row was
        // filled.
        if (!missing.isEmpty()) {
            stop();
            ShowWarning(QStringLiteral("血液品种:") + missing + QStringLiteral("不存在，请重新维护"));
            return;
        }
        if (rows == 0) {
            stop();
            ShowWarning(QStringLiteral("文件中没有可导入的血袋！"));
            return;
        }
        // Must be committed before the review: that window rolls back when its copy fails, and
        // uncommitted holding rows would vanish with it.
        c.commit(); // the holding rows wait for the review
    } catch (const db::DbError& e) {
        stop();
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return;
    } catch (const stockimport::ImportError& e) {
        stop();
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return;
    }
    // The result of exec is not needed, because the review window copies or deletes the rows
    // itself.
    TfrmXK_RKImport review(this);
    review.exec();
}

void TfrmXK_XYRK00::ImportDeliveryList() {
    const QString file = stockimport::ImportFileChooser()(this, QString(), QStringLiteral("Excel文件 (*.xls *.xlsx)"));
    if (file.isEmpty())
        return;
    // The delivery list is the worksheet the workbook was saved showing.
    sheet::ImportTable table;
    QString error;
    // No worksheet name is passed here, in contrast to ImportMapped, so the name of the file plays
    // no part.
    if (!sheet::ReadSpreadsheet(file, &table, &error)) {
        ShowWarning(error);
        return;
    }
    // The table is captured by reference; that holds because FillAndReview calls the function
    // before it returns.
    FillAndReview([&](db::Connection& c, QString* missing) {
        const auto r = stockimport::FillFromDeliveryList(c, table, DeptId, UserId);
        *missing = r.missingProduct;
        return r.rows;
    });
}

// Asks for no file: the path comes from the parameters and is checked step by step, so each cause
// gets a message of its own.
void TfrmXK_XYRK00::ImportDbf() {
    const QString path = ParamXK_XYRKDRLJ.trimmed();
    // The configured path may differ from the real file name in upper and lower case. Reading uses
    // the name that was found, while the messages show the configured one.
    const QString file = stockimport::ExistingFileIgnoringCase(path);
    if (file.isEmpty()) {
        ShowWarning(QStringLiteral("文件") + path + QStringLiteral("不存在，请确认！"));
        return;
    }
    // Upper-casing lets "dbf" and "DBF" pass alike. The test looks only at the name; a file with
    // other contents is left for ReadDbf to refuse.
    if (stockimport::GetFileSuffix(path).toUpper() != QStringLiteral("DBF")) {
        ShowWarning(QStringLiteral("文件") + path + QStringLiteral("不是DBF文件，请确认！"));
        return;
    }
    sheet::ImportTable table;
    QString error;
    if (!sheet::ReadDbf(file, &table, &error)) {
        ShowWarning(error);
        return;
    }
    FillAndReview([&](db::Connection& c, QString* missing) {
        const auto r = stockimport::FillFromDbf(c, table, DeptId, UserId);
        *missing = r.missingProduct;
        return r.rows;
    });
}
