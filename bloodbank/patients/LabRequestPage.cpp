/*
 * Lists lab requests and lets the user add, delete, barcode and execute them, in either a request
 * window or a record dialog. QueryLabRequests turns the dates and patient into SQL and puts the
 * rows into m_requests, which m_list shows. Adding, deleting and executing go to the database and
 * then query again, so the list is not patched by hand. In the request window m_patient holds the
 * current patient and follows the selected row; the dialog instead gets its patient through
 * callbacks, which must be set before PageShow runs the first query.
 */
#include "bloodbank/patients/LabRequestPage.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "bloodbank/patients/BloodBankContext.h"
#include "bloodbank/patients/FormHelpers.h"
#include "bloodbank/patients/ListGrid.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "controls/SkinInputEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Lets parameter keys and defaults be written as plain Latin-1 literals.
QString param(const char* key, const char* def) { return BloodBankParam(QLatin1String(key), QLatin1String(def)); }

// Anything other than exactly "N" turns the barcode flow on, and a parameter unknown to the
// session counts as "N".
bool barcodeFlow() { return param("XK_SFZJCJHQS", "N") != QLatin1String("N"); }

QPushButton* button(const char* name, const QString& caption, QHBoxLayout* bar) {
    auto* b = named(new QPushButton(caption), name);
    // In a dialog, Enter would otherwise press an auto-default button, while here Enter in an edit
    // has its own meaning, such as finding the patient or taking a barcode.
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
}

} // namespace

// Builds the page in one of two shapes, with np meaning the request window. The widgets and models
// are created first, the signals are connected next, and the browse state is set last, because
// that step touches the buttons, the grid and the lookup.
TLabRequestPage::TLabRequestPage(LabRequestWindow window, QWidget* parent) : QWidget(parent), m_window(window) {
    setObjectName(QStringLiteral("PanelJYSQ"));
    const bool np = window == LabRequestWindow::RequestWindow;
    auto* outer = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    EdtZYH000 = named(new QLineEdit, "EdtZYH000");
    ChkYZX = named(new QCheckBox(QStringLiteral("已执行")), "ChkYZX");
    if (np) {
        bar->addWidget(new QLabel(QStringLiteral("住院号：")));
        bar->addWidget(EdtZYH000);
        bar->addWidget(ChkYZX);
    } else {
        // These two are hidden, not left null, because the connections below use them in both
        // shapes.
        EdtZYH000->hide();
        ChkYZX->hide();
    }
    edFromDate = dateEdit("edFromDate");
    edToDate = dateEdit("edToDate");
    edFromDate->setDate(QDate::currentDate());
    edToDate->setDate(QDate::currentDate());
    bar->addWidget(new QLabel(QStringLiteral("日期:")));
    bar->addWidget(edFromDate);
    bar->addWidget(new QLabel(QStringLiteral("至")));
    bar->addWidget(edToDate);
    bar->addWidget(new QLabel(QStringLiteral("增加项目：")));
    IEdtZLXM = named(new TSkinInputEdit, "IEdtZLXM");
    TQueryOption& q = IEdtZLXM->QueryOption;
    q.TableName = QStringLiteral("vw_XK_kszxxm");
    q.addField(QStringLiteral("ZLXMJC"), QStringLiteral("诊疗项目简称"), 120, true);
    q.addField(QStringLiteral("ZLXMBH"), QStringLiteral("项目编号"), 60, true);
    q.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔编码"), 60, true);
    q.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音编码"), 60, true);
    q.addField(QStringLiteral("SFJE00"), QStringLiteral("金额"), 60, true);
    // Hidden from the user but needed by the code: this is the sixth field, and AddChosenItem
    // reads the item id at position 5, counting from 0. Inserting a field above it would shift
    // that position.
    q.addField(QStringLiteral("ZLXMID"), QStringLiteral("ZLXMID"), 0, false);
    q.InputFieldBM = QStringLiteral("ZLXMBH");
    q.InputFieldMC = QStringLiteral("ZLXMJC");
    q.InputFieldPYM = QStringLiteral("PYSM00");
    q.InputFieldWBM = QStringLiteral("WBSM00");
    bar->addWidget(IEdtZLXM, 1);
    LblTXM = named(new QLabel(QStringLiteral("条形码：")), "LblTXM");
    EdtTXM = named(new QLineEdit, "EdtTXM");
    bar->addWidget(LblTXM);
    bar->addWidget(EdtTXM);
    outer->addLayout(bar);

    if (np) {
        auto* patientBar = new QHBoxLayout;
        EdtXM0000 = named(new QLineEdit, "EdtXM0000");
        EdtXB0000 = named(new QLineEdit, "EdtXB0000");
        EdtCSRQ00 = named(new QLineEdit, "EdtCSRQ00");
        EdtKSMC00 = named(new QLineEdit, "EdtKSMC00");
        const QList<QPair<QString, QLineEdit*>> fields = {{QStringLiteral("姓名"), EdtXM0000},
                                                          {QStringLiteral("性别"), EdtXB0000},
                                                          {QStringLiteral("出生日期"), EdtCSRQ00},
                                                          {QStringLiteral("科室"), EdtKSMC00}};
        for (const auto& [label, edit] : fields) {
            edit->setReadOnly(true);
            patientBar->addWidget(new QLabel(label + QLatin1Char(':')));
            patientBar->addWidget(edit);
        }
        patientBar->addStretch();
        outer->addLayout(patientBar);
    } else {
        // The dialog has no patient fields; showPatient returns before it would touch these null
        // pointers.
        EdtXM0000 = EdtXB0000 = EdtCSRQ00 = EdtKSMC00 = nullptr;
    }

    auto* tools = new QHBoxLayout;
    BtnQuery = button("BtnQuery", QStringLiteral("查询(&Q)"), tools);
    BtnFilter = button("BtnFilter", QStringLiteral("过滤"), tools);
    BtnFilter->setVisible(np);
    BtnAdd = button("BtnAdd", QStringLiteral("增加(&A)"), tools);
    BtnDelete = button("BtnDelete", QStringLiteral("删除(&D)"), tools);
    BtnCancel = button("BtnCancel", QStringLiteral("取消"), tools);
    BtnExecute = button("BtnExecute", QStringLiteral("执行"), tools);
    BtnExit = button("BtnExit", QStringLiteral("退出(&X)"), tools);
    tools->addStretch();
    outer->addLayout(tools);

    DBGridEhJYSQ = readOnlyGrid("DBGridEhJYSQ");
    m_requests = new TRowsTableModel(this);
    // These seven columns are common to both shapes. The barcode column follows at index 7 in the
    // request window but at index 14 in the dialog, so PageShow looks it up by field name.
    QList<TRowsTableModel::Column> cols = {{"KDBQMC", QStringLiteral("科室")}, {"ZYH000", QStringLiteral("住院号")},
                                           {"MRN000", QStringLiteral("病案号")}, {"XM0000", QStringLiteral("姓名")},
                                           {"XB0000", QStringLiteral("性别")},   {"CSRQ00", QStringLiteral("出生日期")},
                                           {"ZLXMJC", QStringLiteral("项目")}};
    if (np)
        cols += {{"TXM000", QStringLiteral("条形码")}, {"SL0000", QStringLiteral("数量")}, {"DW0000", QStringLiteral("单位")},
                 {"ZJE000", QStringLiteral("金额")}, {"KDYSXM", QStringLiteral("开单医生")}, {"KDRQ00", QStringLiteral("开单日期")},
                 {"KDSJ00", QStringLiteral("时间")}, {"LRXM00", QStringLiteral("录入人")}, {"XMZTMC", QStringLiteral("项目状态")}};
    else
        cols += {{"SL0000", QStringLiteral("数量")}, {"DW0000", QStringLiteral("单位")}, {"KDYSXM", QStringLiteral("开单医生")},
                 {"KDRQ00", QStringLiteral("开单日期")}, {"KDSJ00", QStringLiteral("时间")}, {"LRXM00", QStringLiteral("录入人")},
                 {"XMZTMC", QStringLiteral("项目状态")}, {"TXM000", QStringLiteral("条形码")}};
    m_requests->setColumns(cols);
    m_list = new TListGrid(DBGridEhJYSQ, m_requests, this);
    // A barcode typed into the grid must have the length that "条形码：" asks for.
    m_requests->editCheck = [this](int, const QString& field, const QVariant& value) {
        return field != QLatin1String("TXM000") || acceptTypedBarcode(value.toString());
    };
    // Every title of the lab-request window sorts the list; until one is clicked the list keeps
    // the order its statement gives (the executed ones newest first) and no title is marked.
    if (np) {
        // The indicator is cleared before sorting is enabled, because enabling it sorts at once by
        // the column the indicator names.
        DBGridEhJYSQ->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        DBGridEhJYSQ->setSortingEnabled(true);
        DBGridEhJYSQ->horizontalHeader()->setSortIndicatorShown(true);
    }
    outer->addWidget(DBGridEhJYSQ, 1);

    // In the request window a query starts with the patient lookup, which then loads the list; the
    // dialog has its patient already and loads the list directly.
    connect(BtnQuery, &QPushButton::clicked, this, [this] {
        if (m_window == LabRequestWindow::RequestWindow)
            FindPatient();
        else
            QueryLabRequests();
    });
    connect(EdtZYH000, &QLineEdit::returnPressed, this, &TLabRequestPage::FindPatient);
    connect(ChkYZX, &QCheckBox::clicked, this, &TLabRequestPage::FindPatient);
    connect(BtnFilter, &QPushButton::clicked, this, [this] { m_list->FilterExecute(); });
    connect(BtnAdd, &QPushButton::clicked, this, &TLabRequestPage::BtnAddClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TLabRequestPage::BtnDeleteClick);
    // Cancel changes the state of the controls only; it neither queries nor touches the database.
    connect(BtnCancel, &QPushButton::clicked, this, [this] { SetRequestButtons(QStringLiteral("BROWSE")); });
    connect(BtnExecute, &QPushButton::clicked, this, &TLabRequestPage::BtnExecuteClick);
    connect(BtnExit, &QPushButton::clicked, this, &TLabRequestPage::exitRequested);
    connect(EdtTXM, &QLineEdit::returnPressed, this, &TLabRequestPage::EdtTXMEnter);
    // Enter adds the chosen item indirectly: moving the focus to the grid makes the lookup lose
    // it, and eventFilter reacts to that.
    connect(IEdtZLXM, &QLineEdit::returnPressed, DBGridEhJYSQ, [this] { DBGridEhJYSQ->setFocus(); });
    connect(m_list, &TListGrid::currentRowChanged, this, &TLabRequestPage::afterScroll);
    IEdtZLXM->installEventFilter(this);
    SetRequestButtons(QStringLiteral("BROWSE"));
}

int TLabRequestPage::currentRow() const { return m_list->currentRow(); }

void TLabRequestPage::setCurrentRow(int row) { m_list->setCurrentRow(row); }

// Gives DepartmentOfParam both the configured value and the login's department. The list query and
// new orders share this result, so an added order is looked for under the same department.
qint64 TLabRequestPage::executingDept() const {
    return DepartmentOfParam(param("XK_BXSQDFWKS", "0"), CurrentBloodBankContext().deptId);
}

// Sets the page up for showing and reads the parameters again, so that the barcode fields and the
// execute button follow the current settings. The request window waits for a patient number, while
// the dialog queries at once.
void TLabRequestPage::PageShow() {
    const QDate today = QDate::currentDate();
    if (m_window == LabRequestWindow::RequestWindow) {
        // Covers seven days including today: on the 10th the range starts on the 4th.
        edFromDate->setDate(today.addDays(-6));
        edToDate->setDate(today);
        IEdtZLXM->QueryOption.FilterStr.clear();
    }
    const bool flow = barcodeFlow();
    LblTXM->setVisible(flow);
    EdtTXM->setVisible(flow);
    const int barcodeColumn = [&] {
        for (int i = 0; i < m_requests->columns().size(); ++i)
            if (m_requests->columns()[i].field == QLatin1String("TXM000"))
                return i;
        return -1;
    }();
    DBGridEhJYSQ->setColumnHidden(barcodeColumn, !flow);
    BtnExecute->setVisible(param("XK_YJDZXBZ", "0") == QLatin1String("1"));
    if (m_window == LabRequestWindow::RecordDialog) {
        QueryLabRequests();
        const qint64 dept = DepartmentOfParam(param("XK_BXSQDKDKS", "0"), CurrentBloodBankContext().deptId);
        // Limits the lookup to items of one department. The request window clears this filter
        // instead.
        IEdtZLXM->QueryOption.FilterStr = QStringLiteral("ZXKSBH = %1").arg(dept);
    } else {
        EdtZYH000->setFocus();
    }
}

// Switches between entering and browsing; the state text is trimmed and its case ignored. ADD and
// EDIT have the same effect, and an unknown state changes nothing. BtnQuery stays usable during
// entry, and a query ends the entry because it returns to BROWSE.
void TLabRequestPage::SetRequestButtons(const QString& state) {
    const QString s = state.trimmed().toUpper();
    if (s == QLatin1String("ADD") || s == QLatin1String("EDIT")) {
        setGridEditable(true);
        BtnAdd->setEnabled(false);
        BtnDelete->setEnabled(false);
        BtnCancel->setEnabled(true);
        IEdtZLXM->setEnabled(true);
    } else if (s == QLatin1String("BROWSE")) {
        setGridEditable(false);
        BtnQuery->setEnabled(true);
        BtnAdd->setEnabled(true);
        BtnDelete->setEnabled(true);
        BtnCancel->setEnabled(false);
        IEdtZLXM->setEnabled(false);
    }
}

// Loads the list for the current dates and patient. It also selects the first row and returns to
// the browse state, so values put into the list but not stored are replaced by what the database
// holds. Callers that still need the old row or patient must save them first.
void TLabRequestPage::QueryLabRequests() {
    LabRequestFilter f;
    f.executingDept = executingDept();
    f.from = edFromDate->date();
    f.to = edToDate->date();
    if (m_window == LabRequestWindow::RecordDialog) {
        // A callback that is not set counts as admission 0 and an empty patient class.
        f.admissionId = admissionId ? admissionId() : 0;
        f.patientClass = patientClass ? patientClass() : QString();
    } else {
        f.inpatientNo = EdtZYH000->text();
        f.executed = ChkYZX->isChecked();
    }
    db::Params p;
    const QString sql = LabRequestListSql(m_window, f, &p);
    try {
        m_requests->setRows(HisDB().rows(sql, p));
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        // After an error the old rows are given up, so that they are not taken for the result of
        // the new filter.
        m_requests->close();
    }
    m_list->selectFirst();
    SetRequestButtons(QStringLiteral("BROWSE"));
    // Under this setting the button needs at least one row; PageShow hides it when the parameter
    // is not "1".
    if (param("XK_YJDZXBZ", "0") == QLatin1String("1"))
        BtnExecute->setEnabled(m_requests->rowCount() > 0);
}

// Stores the patient in both shapes but displays it in the request window only. An empty map
// clears the fields, since a missing or null value becomes empty text.
void TLabRequestPage::showPatient(const QVariantMap& p) {
    m_patient = p;
    if (m_window != LabRequestWindow::RequestWindow)
        return;
    const auto put = [&](QLineEdit* e, const char* field) {
        const QVariant v = p.value(QLatin1String(field));
        e->setText(v.isNull() ? QString() : v.toString().trimmed());
    };
    put(EdtXM0000, "XM0000");
    put(EdtXB0000, "XB0000");
    put(EdtCSRQ00, "CSRQ00");
    put(EdtKSMC00, "DQKSMC");
}

// A blank number drops the patient and still runs the query. If the lookup fails, the method
// returns early and both the previous patient and the list stay as they were.
void TLabRequestPage::FindPatient() {
    try {
        showPatient(EdtZYH000->text().trimmed().isEmpty() ? QVariantMap() : InpatientByNumber(HisDB(), EdtZYH000->text()));
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return;
    }
    QueryLabRequests();
    // Removes the filter set on the previous list, which could hide rows of the new one.
    m_list->ClearFilter();
}

void TLabRequestPage::afterScroll() {
    // The lab-request window always shows the patient of the current order.
    if (m_window != LabRequestWindow::RequestWindow)
        return;
    const int row = currentRow();
    if (row < 0)
        return;
    const qint64 brid = m_requests->text(row, QStringLiteral("BRID00")).toLongLong();
    // Moving between orders of the same patient needs no new lookup, and a row without a patient
    // id leaves the shown patient alone.
    if (brid == 0 || m_patient.value(QStringLiteral("BRID00")).toLongLong() == brid)
        return;
    try {
        const QVariantMap p = InpatientOfPatient(HisDB(), brid);
        showPatient(p);
        // Setting the text does not emit returnPressed, so the list is not queried again while the
        // user moves through it.
        EdtZYH000->setText(p.value(QStringLiteral("ZYH000")).toString().trimmed());
    } catch (const db::DbError& e) {
        // Logged without a message box, because this runs on a mere change of row.
        qWarning("%s", qPrintable(e.message()));
    }
}

void TLabRequestPage::BtnAddClick() {
    // The request window orders for m_patient, so without a patient there is nothing to add to.
    if (m_window == LabRequestWindow::RequestWindow && m_patient.isEmpty())
        return;
    // The lookup is disabled while browsing, and a disabled widget cannot take the focus, so the
    // state changes first. Clearing ResultList then keeps an earlier choice from being ordered
    // when the focus leaves.
    SetRequestButtons(QStringLiteral("ADD"));
    IEdtZLXM->setFocus();
    IEdtZLXM->ResultList.clear();
    // A Space opens the lookup's list.
    QCoreApplication::postEvent(IEdtZLXM, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    // Both events are posted, not sent: they are handled after this method has returned to the
    // event loop, and Qt deletes them.
    QCoreApplication::postEvent(IEdtZLXM, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
}

// Leaving the enabled lookup is what places the order. Escape and a double click only move the
// focus to the grid, which ends in the same focus loss, so an item already chosen is added then
// too. The events are passed on, so the lookup still handles them itself.
bool TLabRequestPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == IEdtZLXM) {
        if (event->type() == QEvent::FocusOut && IEdtZLXM->isEnabled())
            AddChosenItem();
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            DBGridEhJYSQ->setFocus();
        else if (event->type() == QEvent::MouseButtonDblClick)
            DBGridEhJYSQ->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// Orders the item chosen in the lookup for the current patient, reloads the list and, if
// configured, gives the new rows a default barcode. Two entries or fewer in ResultList mean that
// no item was chosen, and nothing happens.
void TLabRequestPage::AddChosenItem() {
    if (IEdtZLXM->ResultList.size() <= 2)
        return;
    const qint64 item = IEdtZLXM->ResultList.value(5).trimmed().toLongLong();
    // Emptied before the database call, so that another focus loss, for instance when a message
    // box opens, does not order the item twice.
    IEdtZLXM->ResultList.clear();
    const BloodBankContext ctx = CurrentBloodBankContext();
    // The row and the patient id are taken now, because QueryLabRequests replaces the rows and
    // selecting the first one can change m_patient.
    const int before = currentRow();
    const QString patientId = m_patient.value(QStringLiteral("BRID00")).toString();
    LabOrderArgs a;
    // 2 adds an order; BtnDeleteClick passes 3 to the same procedure call to delete one.
    a.opFlag = 2;
    a.itemId = item;
    a.executingDept = executingDept();
    a.userId = ctx.userId;
    if (m_window == LabRequestWindow::RecordDialog) {
        a.admissionId = admissionId ? admissionId() : 0;
        // The class is "0" only if the callback exists and reports an outpatient; without a
        // callback it is "1".
        a.patientClass = (outpatientChosen && outpatientChosen()) ? QStringLiteral("0") : QStringLiteral("1");
        a.orderingDept = ctx.deptId;
    } else {
        a.admissionId = m_patient.value(QStringLiteral("ZYID00")).toLongLong();
        a.patientClass = QStringLiteral("1");
        // The ordering department is copied from the row that was current, and is 0 when the list
        // had none.
        a.orderingDept = before >= 0 ? m_requests->text(before, QStringLiteral("KDKSBH")).toLongLong() : 0;
    }
    // The call object is kept because its output PYJDJH0 is read after the reload to find the new
    // document.
    db::ProcCall call = LabOrderCall(m_window, a);
    const QVariantMap previous = before >= 0 ? m_requests->rows().value(before) : QVariantMap();
    try {
        call.execute(HisDB());
    } catch (const db::DbError& e) {
        // Nothing of a failed order stays.
        HisDB().rollback();
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return;
    }
    QueryLabRequests();
    if (m_window != LabRequestWindow::RequestWindow)
        return;
    m_list->ClearFilter();
    // Default barcodes need exactly "Y" here, unlike barcodeFlow, which accepts anything but "N".
    if (param("XK_SFMRTXM00", "N") != QLatin1String("Y") || m_patient.isEmpty())
        return;
    // Compares the reloaded rows with the row that was current before the order, and with the
    // patient the order was placed for.
    const QString barcode = DefaultBarcode(m_requests->rows(), previous, patientId);
    if (barcode.isEmpty())
        return;
    const QString doc = call.value(QStringLiteral("PYJDJH0")).toString();
    // Only rows of the new document that have no barcode yet are filled; a barcode that is already
    // there is kept. The value goes into the list, where BtnExecuteClick picks it up.
    for (int r = 0; r < m_requests->rowCount(); ++r)
        if (m_requests->text(r, QStringLiteral("YJDJH0")) == doc && m_requests->text(r, QStringLiteral("TXM000")).isEmpty())
            m_requests->setValue(r, QStringLiteral("TXM000"), barcode);
}

// Deletes the order of the current row. The status check comes before the question, so the user is
// not asked to confirm something that would then be refused.
void TLabRequestPage::BtnDeleteClick() {
    const int row = currentRow();
    if (row < 0)
        return;
    if (!LabOrderOpen(m_requests->text(row, QStringLiteral("XMZT00")))) {
        ShowInfo(QStringLiteral("此单已经收费了，不能删除！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("确定删除?"), QStringLiteral("提示")))
        return;
    const BloodBankContext ctx = CurrentBloodBankContext();
    LabOrderArgs a;
    a.opFlag = 3;
    a.document = m_requests->text(row, QStringLiteral("YJDJH0")).toLongLong();
    a.itemId = m_requests->text(row, QStringLiteral("ZLXMID")).toLongLong();
    a.userId = ctx.userId;
    // Both departments are the login's own here, whereas AddChosenItem works out the executing one
    // from a parameter.
    a.orderingDept = ctx.deptId;
    a.executingDept = ctx.deptId;
    if (m_window == LabRequestWindow::RecordDialog) {
        a.admissionId = admissionId ? admissionId() : 0;
        a.patientClass = (outpatientChosen && outpatientChosen()) ? QStringLiteral("0") : QStringLiteral("1");
    } else {
        a.admissionId = m_patient.value(QStringLiteral("ZYID00")).toLongLong();
        a.patientClass = QStringLiteral("1");
    }
    try {
        LabOrderCall(m_window, a).execute(HisDB());
    } catch (const db::DbError& e) {
        HisDB().rollback();
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return;
    }
    QueryLabRequests();
}

// Runs when Enter is pressed in the barcode edit. The required length is read from the database
// each time, and the trimmed text must fit it before it goes into the current row.
void TLabRequestPage::EdtTXMEnter() {
    int length = 0;
    try {
        length = RequiredBarcodeLength(HisDB());
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return;
    }
    const QString typed = EdtTXM->text().trimmed();
    if (!BarcodeFits(typed, length)) {
        ShowInfo(BarcodeFormatMessage(EdtTXM->text()));
        return;
    }
    // A fitting barcode also opens the barcode column for typing, even when no row is selected.
    setGridEditable(true);
    const int row = currentRow();
    // BtnExecuteClick reads the barcode from this cell and not from the edit, so the text has to
    // arrive here. The next query replaces it with the stored value.
    if (row >= 0)
        m_requests->setValue(row, QStringLiteral("TXM000"), typed);
}

// Two locks have to agree: the model names the fields that may change, and the view's triggers
// decide whether an editor opens at all.
void TLabRequestPage::setGridEditable(bool editable) {
    m_gridEditable = editable;
    // The barcode is the one column typed into the list (the other columns are the order as
    // the hospital's tables hold it, and nothing is written back from the list).
    m_requests->setEditableFields(editable ? QStringList{QStringLiteral("TXM000")} : QStringList());
    DBGridEhJYSQ->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                 QAbstractItemView::AnyKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
}

// Checks a barcode typed into the grid. Empty text is accepted, so a barcode can be removed again;
// if the required length cannot be read, the edit is refused.
bool TLabRequestPage::acceptTypedBarcode(const QString& text) {
    int length = 0;
    try {
        length = RequiredBarcodeLength(HisDB());
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return false;
    }
    if (text.trimmed().isEmpty() || BarcodeFits(text.trimmed(), length))
        return true;
    ShowInfo(BarcodeFormatMessage(text));
    return false;
}

// Executes the order of the current row, using the quantity and barcode as they stand in the list,
// including a barcode that was only typed there. The row's status goes along, and ExecuteLabOrder
// returns the outcome that the switch turns into a message.
void TLabRequestPage::BtnExecuteClick() {
    const int row = currentRow();
    if (row < 0)
        return;
    const BloodBankContext ctx = CurrentBloodBankContext();
    LabExecution e;
    e.document = m_requests->text(row, QStringLiteral("YJDJH0")).toLongLong();
    e.quantity = m_requests->value(row, QStringLiteral("SL0000")).toDouble();
    e.barcode = m_requests->text(row, QStringLiteral("TXM000"));
    e.barcodeFlow = barcodeFlow();
    e.badgeNo = ctx.badgeNo;
    e.userId = ctx.userId;
    e.deptId = ctx.deptId;
    LabExecutionOutcome outcome;
    try {
        outcome = ExecuteLabOrder(HisDB(), m_window, m_requests->text(row, QStringLiteral("XMZT00")), e);
    } catch (const db::DbError& err) {
        ShowMessageDialog(QStringLiteral("错误"), err.message());
        return;
    }
    // The outcomes other than Executed return without a new query, so the row and a barcode typed
    // into it stay for another try.
    switch (outcome) {
    case LabExecutionOutcome::Charged: ShowInfo(QStringLiteral("此单已经收费!")); return;
    case LabExecutionOutcome::NoBarcode:
        ShowInfo(QStringLiteral("此单未输入条码!"));
        // Puts the cursor where the missing barcode can be typed.
        EdtTXM->setFocus();
        return;
    case LabExecutionOutcome::NoSample: ShowInfo(QStringLiteral("执行出错!")); return;
    case LabExecutionOutcome::Executed: break;
    }
    ShowInfo(QStringLiteral("执行成功!"));
    // Prepares for the next order: the dialog empties the barcode edit, and the request window
    // goes back to the patient number.
    if (m_window == LabRequestWindow::RecordDialog)
        EdtTXM->clear();
    else
        EdtZYH000->setFocus();
    // Loads the state after execution; this also selects the first row again.
    QueryLabRequests();
}
