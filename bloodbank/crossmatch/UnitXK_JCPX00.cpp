/*
 * Runs the cross-match window, where bags from stock are matched to a patient's blood request and
 * the results are saved. Loading a patient fills the request list; RequestChanged then presets the
 * stock filter from the current request, reads the stock and loads the match rows. A double-click
 * or a scanned bag number goes through TakeSelectedBag, which adds a match row or moves to an
 * existing one. SetEditState decides which controls are live, and m_filterEvents holds back stock
 * reads while code changes the filter combos. Save writes the rows and passes the patient on to
 * the issue window.
 */
#include "bloodbank/crossmatch/UnitXK_JCPX00.h"

#include "app/DataModule.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "app/SessionParameters.h"
#include "app/WindowRegistry.h"
#include "bloodbank/FormParts.h"
#include "bloodbank/crossmatch/CrossMatchData.h"
#include "bloodbank/crossmatch/CrossMatchSettings.h"
#include "bloodbank/crossmatch/MatchGrid.h"
#include "bloodbank/crossmatch/PatientBar.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/crossmatch/StaffLookup.h"
#include "bloodbank/crossmatch/UnitXK_FX0000.h"
#include "bloodbank/patients/UnitXK_BRXXCX.h"
#include "bloodbank/requests/CrossMatchHandOver.h"
#include "controls/DbGridEhFilter.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "platform/clock/Clock.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The helpers in this namespace create widgets without a parent; the layout or splitter that the
// caller adds them to takes ownership.
QTableView* Grid(const char* name) {
    auto* g = new QTableView;
    g->setObjectName(QLatin1String(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(22);
    return g;
}

TSkinExpandComboBox* Combo(const char* name) {
    auto* c = new TSkinExpandComboBox;
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(96);
    return c;
}

QPushButton* Button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    ShrinksToCaption(b);
    return b;
}

} // namespace

// The staff lookup of the cross-matcher and the checker.

TfrmXK_JCPX00::TfrmXK_JCPX00(QWidget* parent) : TMatchRequestWindow("frmXK_JCPX00", QStringLiteral("交叉配血"), parent) {
    auto* root = new QVBoxLayout(this);
    root->addWidget(patientBar);

    // The splitter holds requests, stock and match results from top to bottom, and takes all the
    // height that the patient bar and the buttons leave.
    auto* split = new QSplitter(Qt::Vertical);
    root->addWidget(split, 1);
    split->addWidget(RequestPanel({{"MZZYBZ", "类别"}, {"BRXM00", "病人姓名"}, {"ZYH000", "住院号/门诊号"}, {"XX0000", "血型"},
                                   {"KSMC00", "科室"}, {"CH0000", "床号"}, {"SFJWSX", "输血史"}, {"LCZDMC", "临床诊断"},
                                   {"SXSZ00", "输血性质"}, {"SXCF00", "输血成份"}, {"SXSL00", "预定量"}, {"SXDW00", "单位"},
                                   {"CXRXM0", "抽血样者"}, {"CYRQSJ", "采样日期"}, {"SQYSXM", "申请医生"}, {"SHYSXM", "审核医生"},
                                   {"SQRQSJ", "申请日期"}, {"YJSRRQ", "预计输血时间"}, {"LRRXM0", "记录者"}, {"LRRQSJ", "记录时间"}}));

    // Stock.
    auto* stockBox = new QWidget;
    auto* stockLayout = new QVBoxLayout(stockBox);
    stockLayout->setContentsMargins(0, 0, 0, 0);
    auto* stockHead = new QHBoxLayout;
    stockHead->addWidget(new QLabel(QStringLiteral("血液库存：")));
    LabCFWZ = new QLabel;
    LabCFWZ->setObjectName(QStringLiteral("LabCFWZ"));
    // The bag's place stands at the end of the row in the room left there: its text changing
    // never moves the filter beside it, and a narrow window cuts the place, not the filter.
    LabCFWZ->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stockHead->addSpacing(20);
    stockHead->addWidget(new QLabel(QStringLiteral("血液种类")));
    // The members are assigned inside the addWidget calls, so each control exists from here on;
    // the connections below depend on that.
    stockHead->addWidget(EcmbXYZL = Combo("EcmbXYZL"));
    stockHead->addWidget(new QLabel(QStringLiteral("血型")));
    stockHead->addWidget(EcmbXX = Combo("EcmbXX"));
    stockHead->addWidget(new QLabel(QStringLiteral("RH(D)")));
    stockHead->addWidget(EcmbRHD = Combo("EcmbRHD"));
    stockHead->addWidget(BtnGL = Button("BtnGL", QStringLiteral("过滤")));
    stockHead->addWidget(BtnSX = Button("BtnSX", QStringLiteral("刷新")));
    stockHead->addStretch();
    stockLayout->addLayout(stockHead);
    // The bag number and the bag's place take a row of their own, so that the window fits a
    // 1024 wide screen with the place readable.
    auto* bagRow = new QHBoxLayout;
    LabXDBH = new QLabel(QStringLiteral("血袋编号："));
    LabXDBH->setObjectName(QStringLiteral("LabXDBH"));
    bagRow->addWidget(LabXDBH);
    sEdtXDBH = new QLineEdit;
    sEdtXDBH->setObjectName(QStringLiteral("sEdtXDBH"));
    sEdtXDBH->setMaximumWidth(160);
    // A whole bag number stays readable when the window is narrow (1024 wide screens).
    sEdtXDBH->setMinimumWidth(sEdtXDBH->fontMetrics().horizontalAdvance(QStringLiteral("00000000000000")) + 8);
    bagRow->addWidget(sEdtXDBH);
    bagRow->addSpacing(12);
    bagRow->addWidget(LabCFWZ, 1);
    stockLayout->addLayout(bagRow);
    DBGridXYKC = Grid("DBGridXYKC");
    QueryXYKC = new TQueryGridModel(this);
    QueryXYKC->setObjectName(QStringLiteral("QueryXYKC"));
    QueryXYKC->setColumns({{"RKRQ01", "入库日期"}, {"XYLYMC", "血液来源"}, {"XYPZMC", "血液种类"}, {"XX0000", "血型"},
                           {"RHXX00", "RH(D)"}, {"RKSL00", "血量"}, {"RKDW00", "单位"}, {"XDBH00", "血袋号"},
                           {"XXZXM0", "献血者姓名"}, {"CXRQ01", "采血日期"}, {"YXRQ01", "有效期至"}});
    DBGridXYKC->setModel(QueryXYKC);
    // Later pages are read while the grid scrolls, outside the try block of RefreshStock, so their
    // failures arrive through this signal instead of an exception.
    connect(QueryXYKC, &TQueryGridModel::readFailed, this, [](const QString& message) { ShowError(message); });
    // The grid filter ("过滤") sits between the stock grid and its rows from the start.
    StockFilterProxy = GridFilterProxy::ensure(DBGridXYKC);
    StockGridFilter = new TDbGridEhFilter(this);
    StockGridFilter->setObjectName(QStringLiteral("DbGridEhFilter1"));
    StockGridFilter->DbGridEh = DBGridXYKC;
    stockLayout->addWidget(DBGridXYKC);
    split->addWidget(stockBox);

    // Match results.
    auto* matchHeadBox = new QWidget;
    auto* matchHead = new QHBoxLayout(matchHeadBox);
    matchHead->setContentsMargins(0, 0, 0, 0);
    matchHead->addWidget(new QLabel(QStringLiteral("交叉配血实验结果:")));
    matchHead->addWidget(new QLabel(QStringLiteral("配血人")));
    matchHead->addWidget(SInpPXR = StaffLookup("SInpPXR", QStringLiteral("ygbh00<>0"), 100));
    matchHead->addWidget(new QLabel(QStringLiteral("复检人")));
    matchHead->addWidget(SInpFJR = StaffLookup("SInpFJR", QStringLiteral("ygbh00<>0"), 100));
    matchHead->addWidget(new QLabel(QStringLiteral("配血日期")));
    SDateEdtPXRQ = new QDateEdit;
    SDateEdtPXRQ->setObjectName(QStringLiteral("SDateEdtPXRQ"));
    SDateEdtPXRQ->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    SDateEdtPXRQ->setCalendarPopup(true);
    matchHead->addWidget(SDateEdtPXRQ);
    STimeEdPXSJ = new QTimeEdit;
    STimeEdPXSJ->setObjectName(QStringLiteral("STimeEdPXSJ"));
    STimeEdPXSJ->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    matchHead->addWidget(STimeEdPXSJ);
    matchHead->addStretch();
    split->addWidget(MatchPanel(matchHeadBox));
    // Editing can be started by mouse or key here, unlike in the issue window, but the model still
    // decides through its read-only state, which SetEditState switches.
    DBGridJCPX->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed);
    // The re-check columns are shown for now; FormShow calls this again with the parameter's
    // choice.
    QueryJCPX->showColumns(DBGridJCPX, true);
    m_delegate = new TMatchGridDelegate(QueryJCPX, this);
    DBGridJCPX->setItemDelegate(m_delegate);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TBtnEdit = Button("TBtnEdit", QStringLiteral("修改(&E)")));
    buttons->addWidget(TBtnSave = Button("TBtnSave", QStringLiteral("保存(&S)")));
    buttons->addWidget(TBtnCancel = Button("TBtnCancel", QStringLiteral("取消(&C)")));
    buttons->addWidget(TBtnExit = Button("TBtnExit", QStringLiteral("退出(&X)")));
    root->addLayout(buttons);

    // A typed number drops the request chosen earlier in the request list. If it were kept, the
    // load could be narrowed to a request of another patient and find nothing.
    connect(sEdtZYH, &QLineEdit::returnPressed, this, [this] {
        CrossMatchRequestNo.clear();
        LoadPatientRequests(false);
    });
    connect(patientBar->bsCX, &QPushButton::clicked, this, &TfrmXK_JCPX00::OpenPicker);
    // A view gets a new selection model whenever its model is set, so this connection has to come
    // after the filter proxy is in place.
    connect(DBGridXYKC->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { StockRowChanged(); });
    connect(DBGridXYKC, &QTableView::doubleClicked, this, [this] { TakeSelectedBag(); });
    connect(sEdtXDBH, &QLineEdit::returnPressed, this, &TfrmXK_JCPX00::ScanBag);
    // Shared by the three filter combos. With m_filterEvents off, index changes made by FormShow
    // and RequestChanged do not read the stock.
    const auto filterChanged = [this] {
        if (m_filterEvents)
            RefreshStock();
    };
    connect(EcmbXYZL, &QComboBox::currentIndexChanged, this, filterChanged);
    connect(EcmbXX, &QComboBox::currentIndexChanged, this, filterChanged);
    connect(EcmbRHD, &QComboBox::currentIndexChanged, this, filterChanged);
    // The grid filter is cleared before the stock is read, so a refresh shows every row the combos
    // and the bag box allow.
    connect(BtnSX, &QPushButton::clicked, this, [this] {
        StockGridFilter->ClearFilter();
        RefreshStock();
    });
    connect(BtnGL, &QPushButton::clicked, this, [this] {
        DBGridXYKC->setFocus();
        StockGridFilter->Execute();
    });
    connect(TBtnEdit, &QPushButton::clicked, this, &TfrmXK_JCPX00::Edit);
    connect(TBtnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(TBtnCancel, &QPushButton::clicked, this, &TfrmXK_JCPX00::Cancel);
    connect(TBtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_delegate, &TMatchGridDelegate::chosen, this, &TfrmXK_JCPX00::ValueChosen);
    // Handles keys for three widgets in eventFilter: Enter and Ctrl+Delete in the match grid,
    // Space in the two staff edits.
    DBGridJCPX->installEventFilter(this);
    SInpPXR->installEventFilter(this);
    SInpFJR->installEventFilter(this);
}

TfrmXK_JCPX00::~TfrmXK_JCPX00() = default;

// Prepares the lists, the sign-off fields and the columns, and only then calls FormActivate. The
// order matters: a patient handed over reaches RequestChanged, which looks up the blood group and
// component in combos that must be filled by then.
void TfrmXK_JCPX00::FormShow() {
    // Filling a combo changes its current index, and each such change would otherwise read the
    // stock.
    m_filterEvents = false;
    FillSkinComboFromTable(EcmbRHD, QStringLiteral("VW_XK_RHXXBM"), QString(), QStringLiteral("XXMC00"),
                           QStringLiteral("XXBH00"), 0, true);
    PrepareFirstShow();
    // The cross-matcher and the checker are the user until chosen otherwise.
    for (TSkinInputEdit* staff : {SInpPXR, SInpFJR}) {
        // ResultList holds the name at position 0 and the id at position 1. Save takes the
        // cross-matcher's id from position 1, so the text alone would not be enough.
        staff->setText(LoginUserName);
        staff->ResultList = QStringList{LoginUserName, QString::number(LoginUserId)};
    }
    // Date and time come from a single reading of the clock, so they cannot fall on different
    // sides of midnight. Passing the time through text drops the milliseconds: 10:20:30.456
    // becomes 10:20:30.
    const QDateTime now = clk::Clock::now();
    SDateEdtPXRQ->setDate(now.date());
    STimeEdPXSJ->setTime(QTime::fromString(now.toString(QStringLiteral("HH:mm:ss")), QStringLiteral("HH:mm:ss")));
    FillSkinComboFromTable(EcmbXYZL, QStringLiteral("VW_XK_XYPZBM"), QString(), QStringLiteral("XYPZMC"),
                           QStringLiteral("XYPZBH"), 1, true);
    FillSkinComboFromTable(EcmbXX, QStringLiteral("VW_XK_XXBM00"), QString(), QStringLiteral("XXMC00"),
                           QStringLiteral("XXBH00"), 0, true);
    EcmbRHD->setCurrentIndex(0);
    // Any value other than "N", an empty one included, shows the re-check columns.
    const bool recheck = ParamXK_SFSXDXXFJF != QLatin1String("N");
    // The groups offered for the re-check are the non-blank entries of the blood group combo, so
    // this has to follow the filling of EcmbXX.
    QStringList groups;
    for (int i = 0; i < EcmbXX->count(); ++i)
        if (!EcmbXX->itemText(i).trimmed().isEmpty())
            groups << EcmbXX->itemText(i);
    QueryJCPX->setRecheckGroups(groups);
    QueryJCPX->showColumns(DBGridJCPX, recheck);
    m_filterEvents = true;
    SetEditState(QStringLiteral("ReadOnly"));
    // Here "Y" hides the bag box, whereas the parameter of the issue window shows its box on "Y".
    if (ParamXK_JCPXSFYCXD == QLatin1String("Y")) {
        LabXDBH->hide();
        sEdtXDBH->hide();
    }
    FormActivate();
}

// Does nothing unless a patient was handed over. m_handedOver keeps the number for the length of
// the load, because LoadPatientRequests(true) returns at once when it is empty.
void TfrmXK_JCPX00::FormActivate() {
    if (HandOverInpatientNo.isEmpty())
        return;
    // Taken once: activating the window again keeps the user's unsaved picks.
    m_handedOver = HandOverInpatientNo;
    HandOverInpatientNo.clear();
    sEdtZYH->setText(m_handedOver);
    LoadPatientRequests(true);
    m_handedOver.clear();
    FocusBagBox();
}

// isVisibleTo asks whether the box would show once the window does, so this also works before the
// window is on screen and still skips a box that FormShow has hidden.
void TfrmXK_JCPX00::FocusBagBox() {
    if (sEdtXDBH->isVisibleTo(this))
        sEdtXDBH->setFocus();
}

// The storage place describes a stock row, so it is cleared together with the stock.
void TfrmXK_JCPX00::CloseLists() {
    QueryXYKC->close();
    QueryJCPX->close();
    LabCFWZ->clear();
}

// Loads the patient named in the number edit, lists the open requests and selects one. An
// activation passes true and goes ahead only with a number handed over; the edit's Enter key and
// the picker pass false.
void TfrmXK_JCPX00::LoadPatientRequests(bool fromActivation) {
    if (fromActivation && m_handedOver.isEmpty())
        return;
    if (sEdtZYH->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("该住院号不存在!"));
        return;
    }
    try {
        if (LoadPatient(QStringLiteral("该住院号或门诊号不存在!")).isEmpty())
            return;
        // With the parameter at "N", a patient without a recorded blood group cannot be matched. A
        // null or blank ZDXX00 trims to an empty string and stops the load before any request is
        // listed.
        if (ParamXK_JCPXSFYXXXWK == QLatin1String("N")) {
            const QString group = HisDB()
                                      .scalar(QStringLiteral("SELECT ZDXX00 FROM XK_BRXX00 WHERE BRID00 = :BRID00"),
                                              {{QStringLiteral("BRID00"), m_patientId}})
                                      .toString()
                                      .trimmed();
            if (group.isEmpty()) {
                ShowWarning(QStringLiteral("血型为空，不允许交叉配血!"));
                return;
            }
        }
        QString sql = QStringLiteral("SELECT * FROM VW_XK_SXSQ00 WHERE BRID00 = :BRID00 AND SQZT00 IN ('0', '1', '2')");
        db::Params p{{QStringLiteral("BRID00"), m_patientId}};
        // The list is cut down to the chosen request only when the parameter is "Y" and a request
        // was chosen. Otherwise all requests in the three states are listed and the chosen one is
        // merely selected below.
        if (ParamXK_JCPXSFZXSSXSQD == QLatin1String("Y") && !CrossMatchRequestNo.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND SQDH00 = :SQDH00");
            p.insert(QStringLiteral("SQDH00"), CrossMatchRequestNo.trimmed());
        }
        QuerySQD->open(HisDB().exec(sql + QStringLiteral(" ORDER BY SQDH00"), p));
        QuerySQD->fetchAll();
    } catch (const db::DbError& e) {
        ShowError(e.message());
        return;
    }
    // The lists are closed here as well, so that stock and match rows of the previous patient do
    // not stay under an empty request list.
    if (QuerySQD->rowCount() == 0) {
        CloseLists();
        LabSQD->clear();
        SetEditState(QStringLiteral("ReadOnly"));
        return;
    }
    // The request chosen in the request list is the one to match; the patient's other open
    // requests stay in the list below it.
    const int chosen = CrossMatchRequestNo.trimmed().isEmpty() ? -1 : QuerySQD->locate(QStringLiteral("SQDH00"), CrossMatchRequestNo.trimmed());
    // A negative value means that no request was chosen or that it is not in the list; the first
    // row is taken then.
    SelectRequest(chosen >= 0 ? chosen : 0);
}

// Takes a row number of QueryXYKC, not of the grid. The two differ once the grid filter hides
// rows: with rows 0 and 1 hidden, row 2 of the model is row 0 on screen.
void TfrmXK_JCPX00::SelectStockRow(int row) {
    DBGridXYKC->setCurrentIndex(StockFilterProxy->shownIndex(row, 0));
}

// The reverse of SelectStockRow: gives the QueryXYKC row behind the grid's current row. The
// callers take a negative result to mean that there is no current row.
int TfrmXK_JCPX00::CurrentStockRow() const {
    return StockFilterProxy->sourceRow(DBGridXYKC->currentIndex());
}

// Brings stock and match rows in line with the current request and ends in "Browse", so editing
// has to be started anew for each request.
void TfrmXK_JCPX00::RequestChanged() {
    if (!QuerySQD->isOpen() || QuerySQD->rowCount() == 0) {
        CloseLists();
        return;
    }
    const QVariantMap r = CurrentRequest();
    ShowRequestSummary();
    // Setting the two combos one after the other would read the stock twice, the first time with a
    // mix of old and new filter values. RefreshStock is called once below instead.
    m_filterEvents = false;
    // findText gives -1 for a group the combo does not hold, and setting that index leaves no
    // group selected.
    const int group = EcmbXX->findText(r.value(QStringLiteral("XX0000")).toString());
    EcmbXX->setCurrentIndex(group);
    const QString component = r.value(QStringLiteral("SXCFBH")).toString();
    // The condition does the work: selectValue picks the entry whose value is the component code
    // followed by "01", so "03" looks for "0301". The body is empty because nothing is left to do
    // when it succeeds. An empty code, "00" or a value not in the combo leads to the default
    // entry.
    if (!component.isEmpty() && component != QLatin1String("00") && EcmbXYZL->selectValue(component + QStringLiteral("01")) >= 0) {
    } else {
        EcmbXYZL->setCurrentIndex(EcmbXYZL->count() > 1 ? 1 : 0);
    }
    m_filterEvents = true;
    RefreshStock();
    QueryMatchResults();
    SetEditState(QStringLiteral("Browse"));
}

// Reads the stock again from the three combos and the bag box, selects the first row shown and
// updates the storage place. Without a request it does nothing.
void TfrmXK_JCPX00::RefreshStock() {
    if (!QuerySQD->isOpen() || QuerySQD->rowCount() == 0)
        return;
    StockFilter f;
    // The bag number is part of the filter, which is how ScanBag and a proposed bag narrow the
    // stock to a single number.
    f.bagNo = sEdtXDBH->text();
    f.product = EcmbXYZL->currentText();
    f.group = EcmbXX->currentText();
    f.rh = EcmbRHD->currentText();
    f.fuzzy = ParamXK_JCPXMFPP == QLatin1String("Y");
    db::Params p;
    // StockSelect also fills p with the values its text refers to, so both go to openPaged
    // together. The text carries no ORDER BY, since openPaged orders by StockOrderKey itself.
    const QString sql = StockSelect(f, p);
    try {
        QueryXYKC->openPaged(HisDB(), sql, p, StockOrderKey());
    } catch (const db::DbError& e) {
        QueryXYKC->close();
        ShowError(e.message());
        return;
    }
    // Columns as wide as their titles and the rows read, so that "有效期至" fits a small screen.
    DBGridXYKC->resizeColumnsToContents();
    if (StockFilterProxy->rowCount() > 0)
        DBGridXYKC->setCurrentIndex(StockFilterProxy->index(0, 0));
    // Called directly because an empty result gives no row to select, and the place of the bag
    // shown before would otherwise remain.
    StockRowChanged();
}

void TfrmXK_JCPX00::StockRowChanged() {
    const int row = CurrentStockRow();
    const QString place = row >= 0 ? QueryXYKC->text(row, QStringLiteral("CFWZ00")) : QString();
    LabCFWZ->setText(place.isEmpty() ? QString() : QStringLiteral("[存放位置: ") + place + QStringLiteral("]"));
}

// Closes the grid when there is no request or the load fails, so rows of another request are not
// left on screen.
void TfrmXK_JCPX00::QueryMatchResults() {
    const QVariantMap r = CurrentRequest();
    if (r.isEmpty()) {
        QueryJCPX->close();
        return;
    }
    try {
        QueryJCPX->load(HisDB(), r.value(QStringLiteral("SQDH00")).toString());
    } catch (const db::DbError& e) {
        QueryJCPX->close();
        ShowError(e.message());
    }
}

// "Browse" enables only the edit button; "Edit" enables save, cancel, the sign-off fields and the
// match grid; any other mode, such as "ReadOnly", disables them all.
void TfrmXK_JCPX00::SetEditState(const QString& mode) {
    m_mode = mode;
    const bool edit = mode == QLatin1String("Edit");
    TBtnEdit->setEnabled(mode == QLatin1String("Browse"));
    TBtnSave->setEnabled(edit);
    TBtnCancel->setEnabled(edit);
    QueryJCPX->setReadOnly(!edit);
    SInpPXR->setEnabled(edit);
    SInpFJR->setEnabled(edit);
    SDateEdtPXRQ->setEnabled(edit);
    STimeEdPXSJ->setEnabled(edit);
}

// Offers the selected stock bag to the request. The rules live in the free function of the same
// name, which returns a BagPick; this method only carries out its outcome on the grids.
void TfrmXK_JCPX00::TakeSelectedBag() {
    if (!QuerySQD->isOpen() || QuerySQD->rowCount() == 0 || !QueryXYKC->isOpen() || StockFilterProxy->rowCount() == 0)
        return;
    const int current = CurrentStockRow();
    // Without a current row the first row shown is taken. It is mapped through the proxy, since
    // rowValues expects a row of QueryXYKC; the check above guarantees that such a row exists.
    const StockBag bag = StockBagFromValues(
        QueryXYKC->rowValues(current >= 0 ? current : StockFilterProxy->sourceRow(StockFilterProxy->index(0, 0))));
    const MatchRequest request = MatchRequestFromValues(CurrentRequest());
    DbBagPickLookups lookups(HisDB());
    BagPick pick;
    try {
        // The leading :: is needed, because inside the class the plain name would find this method
        // instead of the free function.
        pick = ::TakeSelectedBag(request, bag, QueryJCPX->rows(), CrossMatchSettingsFromParameters(), lookups,
                                 clk::Clock::now().date());
    } catch (const db::DbError& e) {
        ShowError(e.message());
        return;
    }
    // The mode changes before the outcome is handled, so the match grid is already open for
    // editing when a row is added or focused.
    if (pick.enterEdit)
        SetEditState(QStringLiteral("Edit"));
    switch (pick.outcome) {
    case BagPick::SoonerBagProposed:
        // The proposed number goes into the bag box first, because RefreshStock filters by it. The
        // grid filter is cleared so that it cannot hide the proposed bag.
        sEdtXDBH->setText(pick.proposedBag);
        StockGridFilter->ClearFilter();
        RefreshStock();
        break;
    case BagPick::Refused:
        // Only a refusal that points at XYPZMC moves the cursor, to that column of the current
        // stock row; after other refusals it stays where it was.
        if (pick.focusColumn == QLatin1String("XYPZMC")) {
            DBGridXYKC->setFocus();
            const int col = QueryXYKC->columnOf(QStringLiteral("XYPZMC"));
            DBGridXYKC->setCurrentIndex(StockFilterProxy->index(DBGridXYKC->currentIndex().row(), col));
        }
        break;
    case BagPick::EditExisting:
        FocusMatchCell(pick.row, pick.focusColumn, false);
        break;
    case BagPick::Appended: {
        // appendRow returns the position of the new row, which the focus step needs. With
        // focusStock set, the cursor goes back to the stock for picking another bag.
        const int row = QueryJCPX->appendRow(pick.newRow);
        if (pick.focusStock)
            DBGridXYKC->setFocus();
        else
            FocusMatchCell(row, pick.focusColumn, false);
        break;
    }
    default:
        break;
    }
}

// The order is essential: RefreshStock filters by the bag box and selects the first match,
// TakeSelectedBag uses that row, and only then is the box emptied. If the read fails, the stock is
// closed and TakeSelectedBag returns without doing anything.
void TfrmXK_JCPX00::ScanBag() {
    RefreshStock();
    DBGridXYKC->setFocus();
    TakeSelectedBag();
    sEdtXDBH->clear();
    FocusBagBox();
}

// Moves the cursor to a match cell given by field name, and opens its editor when openList is set
// and the cell may be edited. An unknown field leaves the focus alone.
void TfrmXK_JCPX00::FocusMatchCell(int row, const QString& field, bool openList) {
    int col = QueryJCPX->columnOf(field);
    // A hidden re-check column hands the cursor to the next step.
    while (col >= 0 && col < QueryJCPX->columnCount() && DBGridJCPX->isColumnHidden(col))
        ++col;
    // The search for a visible column can run past the end: if the field and everything to its
    // right are hidden, col equals columnCount and there is no cell to go to.
    if (col < 0 || col >= QueryJCPX->columnCount())
        return;
    const QModelIndex i = QueryJCPX->index(row, col);
    DBGridJCPX->setFocus();
    DBGridJCPX->setCurrentIndex(i);
    if (openList && (QueryJCPX->flags(i) & Qt::ItemIsEditable))
        DBGridJCPX->edit(i);
}

// Looks only to the right in the same row. After the last editable column the cursor stays put and
// does not wrap to the next row.
void TfrmXK_JCPX00::MoveToNextEditable(const QModelIndex& from) {
    for (int col = from.column() + 1; col < QueryJCPX->columnCount(); ++col) {
        const QString field = QueryJCPX->columnNames().value(col);
        if (DBGridJCPX->isColumnHidden(col) || !QueryJCPX->isEditableField(field))
            continue;
        FocusMatchCell(from.row(), field, true);
        return;
    }
}

// Leads the user through one test: choosing the method opens ZCJG, and choosing that opens CCJG.
// The last two characters tie the fields together, so FFID01 leads to ZCJG01 and then to CCJG01,
// where the chain ends.
void TfrmXK_JCPX00::ValueChosen(const QModelIndex& index, const QString& text) {
    if (text.isEmpty())
        return;
    const QString field = QueryJCPX->columnNames().value(index.column());
    const QString digit = field.right(2);
    if (field.startsWith(QLatin1String("FFID")))
        FocusMatchCell(index.row(), QStringLiteral("ZCJG") + digit, true);
    else if (field.startsWith(QLatin1String("ZCJG")))
        FocusMatchCell(index.row(), QStringLiteral("CCJG") + digit, true);
}

// Returning true swallows the key, so the widget never sees it; everything not handled here goes
// to the base class.
bool TfrmXK_JCPX00::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return TfrmRootModel::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    // Space empties a staff edit in one stroke. ResultList has to go with the text, otherwise Save
    // would still find the old cross-matcher's id in it.
    if ((watched == SInpPXR || watched == SInpFJR) && key->key() == Qt::Key_Space) {
        auto* edit = static_cast<TSkinInputEdit*>(watched);
        edit->clear();
        edit->ResultList.clear();
        return true;
    }
    if (watched == DBGridJCPX) {
        // Enter is swallowed even when the grid is read-only or has no current cell; it just moves
        // nothing then.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (DBGridJCPX->currentIndex().isValid() && !QueryJCPX->isReadOnly())
                MoveToNextEditable(DBGridJCPX->currentIndex());
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier) {
            DeleteMatchRow();
            return true;
        }
    }
    return TfrmRootModel::eventFilter(watched, e);
}

// Removes the current row, in edit mode only. A row marked as tested needs the user's consent
// first, because the question warns that its charge has already been posted.
void TfrmXK_JCPX00::DeleteMatchRow() {
    const QModelIndex i = DBGridJCPX->currentIndex();
    if (!i.isValid() || QueryJCPX->isReadOnly())
        return;
    if (QueryJCPX->row(i.row()).SFXYSY == QString::fromUtf8(kTestedText) &&
        !AskYesNo(QStringLiteral("此血袋已经试验,相应的费用已经记帐了,确定删除?"), QStringLiteral("提示")))
        return;
    QueryJCPX->deleteRow(i.row());
}

// Edit mode has to be on before the cursor moves, since cells are not open to editing while the
// grid is read-only. The search starts to the right of SFXYSY in the current row; without a
// current row only the mode changes.
void TfrmXK_JCPX00::Edit() {
    SetEditState(QStringLiteral("Edit"));
    const QModelIndex i = DBGridJCPX->currentIndex();
    if (i.isValid())
        MoveToNextEditable(QueryJCPX->index(i.row(), QueryJCPX->columnOf(QStringLiteral("SFXYSY"))));
}

// The changes are dropped before the mode returns to "Browse", so the grid shows no unsaved rows
// once it is read-only.
void TfrmXK_JCPX00::Cancel() {
    QueryJCPX->cancelChanges();
    SetEditState(QStringLiteral("Browse"));
}

// Returns true only after the rows are written. A missing request, a failed check or a failed
// write gives false and leaves the window in its mode, so the user can correct the rows and try
// again.
bool TfrmXK_JCPX00::Save() {
    const QVariantMap r = CurrentRequest();
    if (r.isEmpty() || !QueryJCPX->isOpen())
        return false;
    // An open cell's editor hands its value over before the rows are checked.
    if (QWidget* editor = DBGridJCPX->indexWidget(DBGridJCPX->currentIndex()))
        emit m_delegate->commitData(editor);
    DBGridJCPX->setFocus();
    const MatchRequest request = MatchRequestFromValues(r);
    // Rows without a request number or a bag group are dropped before the check.
    for (int i = QueryJCPX->rowCount() - 1; i >= 0; --i)
        if (IsIncompleteMatchRow(QueryJCPX->row(i)))
            QueryJCPX->deleteRow(i);
    // Taken after incomplete rows are dropped, so check.row is a position in the grid as it now
    // stands. The loop above runs from the last row down because each deletion shifts the rows
    // after it.
    QList<MatchRow> rows = QueryJCPX->rows();
    const MatchCheck check = CheckMatchRows(rows, request, CrossMatchSettingsFromParameters());
    if (!check.ok) {
        if (check.row >= 0)
            FocusMatchCell(check.row, check.column, false);
        return false;
    }
    CrossMatchSignoff signoff;
    // The date is passed as eight digits without separators, unlike the yyyy-MM-dd shown on
    // screen.
    signoff.date = SDateEdtPXRQ->date().toString(QStringLiteral("yyyyMMdd"));
    signoff.time = STimeEdPXSJ->time().toString(QStringLiteral("HH:mm:ss"));
    // The cross-matcher is passed as the id from ResultList, the checker as the text of the edit.
    // value(1) gives an empty string when the list was cleared.
    signoff.matcher = SInpPXR->ResultList.value(1);
    signoff.checker = SInpFJR->text().trimmed();
    try {
        QueryJCPX->save(HisDB(), request.SQDH00, signoff);
    } catch (const std::exception& e) {
        // Rolled back; the user's rows stay as they were.
        ShowMessageDialog(QStringLiteral("保存出错"), QString::fromStdString(e.what()));
        return false;
    }
    // The rows are read back, so the grid shows what the database holds and not what was typed.
    QueryMatchResults();
    SetEditState(QStringLiteral("Browse"));
    // Set before the issue window is opened, because that window reads the number when it is shown
    // or activated.
    IssueHandOverInpatientNo = sEdtZYH->text();
    OpenChildFormByName(QStringLiteral("frmXK_FX0000"));
    return true;
}

void TfrmXK_JCPX00::OpenChildFormByName(const QString& name) { ShowFormByName(name); }

// A picked patient replaces any request chosen before, so CrossMatchRequestNo is cleared ahead of
// the load. The focus returns to the bag box even when nothing was picked.
void TfrmXK_JCPX00::OpenPicker() {
    {
        TFrmXK_BRXXCX picker(this);
        picker.SetQueryType(QStringLiteral("1"));
        picker.exec();
    }
    if (!PickedInpatientNo.isEmpty()) {
        CrossMatchRequestNo.clear();
        sEdtZYH->setText(PickedInpatientNo);
        patientBar->SetPatientClass(PickedPatientClass);
        LoadPatientRequests(false);
    }
    FocusBagBox();
}

// Forgets the chosen request, so that the next opening of the window is not tied to it.
void TfrmXK_JCPX00::closeEvent(QCloseEvent* e) {
    CrossMatchRequestNo.clear();
    TfrmRootModel::closeEvent(e);
}
