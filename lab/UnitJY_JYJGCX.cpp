/*
 * Lets the user search laboratory samples, see the results of the selected one and print its
 * report. Search takes its conditions from the input fields through criteria() and fills the upper
 * grid; making a row current there triggers showResults, which fills the lower one. Printing works
 * on the same current row and changes the sample's state only after the report has gone out.
 * RunLabResultQuery presets the fields, searches, and opens the window only when something was
 * found. Search lets database errors through, and its callers show them.
 */
#include "lab/UnitJY_JYJGCX.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "controls/ControlMessages.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/labresult/LabReport.h"
#include "platform/reportengine/Report.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The enumerators are column positions: the header labels in the constructor and the texts in
// Search must keep this order, since currentValue and btnPrintClick address cells by it.
enum SampleColumn { ColDate, ColSample, ColName, ColClass, ColNumber, ColDept, ColState };
enum ResultColumn { ColItem, ColResult, ColMark, ColUnit, ColRange };

QString stateText(const QString& state) {
    // Everything but "6" reads as printed, which is why btnPrintClick can pass "8".
    return state == QLatin1String("6") ? QStringLiteral("已审核") : QStringLiteral("已打印");
}

QTableView* makeGrid(const char* name, QStandardItemModel* model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

TFrmJY_JYJGCX::TFrmJY_JYJGCX(db::Connection& connection, QWidget* parent)
    : QDialog(parent), m_connection(connection) {
    setObjectName(QStringLiteral("FrmJY_JYJGCX"));
    setWindowTitle(QStringLiteral("检验结果查询"));
    resize(900, 600);

    edtZYHGHH = new QLineEdit(this);
    edtZYHGHH->setObjectName(QStringLiteral("edtZYHGHH"));
    cmbBRLB = new QComboBox(this);
    cmbBRLB->setObjectName(QStringLiteral("cmbBRLB"));
    // criteria() goes by the position in this list, so a new or moved entry must be matched there.
    cmbBRLB->addItems({QStringLiteral("全部"), QStringLiteral("门诊"), QStringLiteral("住院")});
    edtBRXM = new QLineEdit(this);
    edtBRXM->setObjectName(QStringLiteral("edtBRXM"));
    // One reading serves both fields, so the range cannot straddle midnight: it starts 30 days
    // before the day it ends.
    const QDate today = GetServerDateTime().date();
    dtpKSRQ = new QDateEdit(today.addDays(-30), this);
    dtpKSRQ->setObjectName(QStringLiteral("dtpKSRQ"));
    dtpJSRQ = new QDateEdit(today, this);
    dtpJSRQ->setObjectName(QStringLiteral("dtpJSRQ"));
    for (QDateEdit* d : {dtpKSRQ, dtpJSRQ}) {
        d->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
        d->setCalendarPopup(true);
    }
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));

    samples = new QStandardItemModel(0, 7, this);
    samples->setHorizontalHeaderLabels({QStringLiteral("检验日期"), QStringLiteral("样本号"), QStringLiteral("姓名"),
                                        QStringLiteral("类别"), QStringLiteral("住院号/门诊号"),
                                        QStringLiteral("申请科室"), QStringLiteral("状态")});
    results = new QStandardItemModel(0, 5, this);
    results->setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("结果"), QStringLiteral("提示"),
                                        QStringLiteral("单位"), QStringLiteral("参考范围")});
    grdSamples = makeGrid("grdSamples", samples, this);
    grdResults = makeGrid("grdResults", results, this);

    auto* conditions = new QGridLayout;
    conditions->addWidget(new QLabel(QStringLiteral("住院号/门诊号"), this), 0, 0);
    conditions->addWidget(edtZYHGHH, 0, 1);
    conditions->addWidget(new QLabel(QStringLiteral("类别"), this), 0, 2);
    conditions->addWidget(cmbBRLB, 0, 3);
    conditions->addWidget(new QLabel(QStringLiteral("姓名"), this), 0, 4);
    conditions->addWidget(edtBRXM, 0, 5);
    conditions->addWidget(new QLabel(QStringLiteral("检验日期"), this), 1, 0);
    conditions->addWidget(dtpKSRQ, 1, 1);
    conditions->addWidget(new QLabel(QStringLiteral("至"), this), 1, 2);
    conditions->addWidget(dtpJSRQ, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnQuery);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExit);
    conditions->addLayout(buttons, 1, 4, 1, 2);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(grdSamples);
    split->addWidget(grdResults);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addWidget(split, 1);

    connect(btnQuery, &QPushButton::clicked, this, [this] { btnQueryClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(edtZYHGHH, &QLineEdit::returnPressed, this, [this] { btnQueryClick(); });
    connect(edtBRXM, &QLineEdit::returnPressed, this, [this] { btnQueryClick(); });
    // currentRowChanged stays quiet when only the column changes, so moving along a row does not
    // query the database again. The selection model exists only because makeGrid has already set
    // the model.
    connect(grdSamples->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showResults(); });
}

labquery::Criteria TFrmJY_JYJGCX::criteria() const {
    labquery::Criteria c;
    c.number = edtZYHGHH->text();
    // Index 1 gives "0" and index 2 gives "1"; any other index gives a null string, which names no
    // class.
    c.patientClass = cmbBRLB->currentIndex() == 1 ? QStringLiteral("0")
                     : cmbBRLB->currentIndex() == 2 ? QStringLiteral("1")
                                                    : QString();
    c.name = edtBRXM->text();
    c.deptId = m_deptId;
    c.from = dtpKSRQ->date();
    c.to = dtpJSRQ->date();
    return c;
}

bool TFrmJY_JYJGCX::Search() {
    // Both grids are emptied before the query, so a DbError leaves no old rows beside the new
    // conditions.
    samples->removeRows(0, samples->rowCount());
    results->removeRows(0, results->rowCount());
    const QList<QVariantMap> rows = labquery::FindSamples(m_connection, criteria());
    for (const QVariantMap& r : rows) {
        const QString klass = r.value(QStringLiteral("MZZYBZ")).toString().trimmed();
        QList<QStandardItem*> items;
        // One text for each SampleColumn, in that order. A class other than "1" or "0" stays
        // blank.
        for (const QString& text :
             {r.value(QStringLiteral("PYRQ00")).toString(), r.value(QStringLiteral("YBH000")).toString(),
              r.value(QStringLiteral("BRXM00")).toString(),
              klass == QLatin1String("1")   ? QStringLiteral("住院")
              : klass == QLatin1String("0") ? QStringLiteral("门诊")
                                            : QString(),
              r.value(QStringLiteral("ZYHGHH")).toString(), r.value(QStringLiteral("SQKSMC")).toString(),
              stateText(r.value(QStringLiteral("JGZT00")).toString().trimmed())})
            items << new QStandardItem(text);
        samples->appendRow(items);
    }
    // Making the first row current fires currentRowChanged, so showResults fills the lower grid
    // without a call here.
    if (!rows.isEmpty())
        grdSamples->setCurrentIndex(samples->index(0, 0));
    return !rows.isEmpty();
}

void TFrmJY_JYJGCX::btnQueryClick() {
    // The user's own searches look at every department.
    m_deptId = 0;
    try {
        if (!Search())
            ShowInfo(QStringLiteral("查找不到记录!"));
    } catch (const db::DbError& e) {
        ShowError(e.message());
    }
}

QString TFrmJY_JYJGCX::currentValue(int column) const {
    const int row = grdSamples->currentIndex().row();
    // With no current row the answer is empty, which the callers read as nothing selected.
    // Otherwise the cell exists, because Search fills every column of each row it appends.
    return row < 0 ? QString() : samples->item(row, column)->text();
}

void TFrmJY_JYJGCX::showResults() {
    results->removeRows(0, results->rowCount());
    // Date and sample number go back to the database as the text held in the grid, so reformatting
    // them in Search would change this lookup and the printing too.
    const QString date = currentValue(ColDate), sample = currentValue(ColSample);
    if (sample.isEmpty())
        return;
    try {
        for (const QVariantMap& r : labquery::SampleResults(m_connection, date, sample)) {
            const QString mark = labquery::ResultMark(r);
            QList<QStandardItem*> items;
            for (const QString& text : {r.value(QStringLiteral("BGXMMC")).toString(),
                                        r.value(QStringLiteral("JYJG00")).toString(), mark,
                                        r.value(QStringLiteral("JGDW00")).toString(),
                                        r.value(QStringLiteral("CKFW")).toString()})
                items << new QStandardItem(text);
            // High results in red, low ones in blue, as the lab window shows them.
            const QString flag = r.value(QStringLiteral("JGZCBZ")).toString().trimmed();
            // The colour follows the raw flag, not the text from ResultMark, so it does not depend
            // on how that text is worded.
            const QColor colour = flag == QStringLiteral("↑")   ? QColor(Qt::red)
                                  : flag == QStringLiteral("↓") ? QColor(Qt::blue)
                                                                 : QColor(Qt::black);
            items[ColResult]->setForeground(colour);
            items[ColMark]->setForeground(colour);
            results->appendRow(items);
        }
    } catch (const db::DbError& e) {
        ShowError(e.message());
    }
}

void TFrmJY_JYJGCX::btnPrintClick() {
    const QString date = currentValue(ColDate), sample = currentValue(ColSample);
    if (sample.isEmpty())
        return;
    try {
        // The order matters: the sample is marked as printed only after the output succeeded, and
        // the grid changes only if the marking did not throw.
        const rep::Document doc = labresult::LabReportDocument(m_connection, date, {sample});
        QString error;
        if (labresult::OutputLabReport(doc, &error)) {
            labresult::MarkSamplesPrinted(m_connection, date, {sample});
            samples->item(grdSamples->currentIndex().row(), ColState)->setText(stateText(QStringLiteral("8")));
        } else if (!error.isEmpty()) {
            ShowError(error);
        }
    } catch (const rep::ReportError& e) {
        ShowError(e.message());
    } catch (const db::DbError& e) {
        ShowError(e.message());
    }
}

bool RunLabResultQuery(WId owner, db::Connection& connection, const QStringList& conditions, const QString& deptId) {
    TFrmJY_JYJGCX window(connection, owner ? QWidget::find(owner) : nullptr);
    // The conditions go by position: number, name, first and last date. value() gives an empty
    // string past the end, so a short list is allowed.
    window.edtZYHGHH->setText(conditions.value(0).trimmed());
    window.edtBRXM->setText(conditions.value(1).trimmed());
    const QDate from = QDate::fromString(conditions.value(2).trimmed(), QStringLiteral("yyyyMMdd"));
    const QDate to = QDate::fromString(conditions.value(3).trimmed(), QStringLiteral("yyyyMMdd"));
    // A missing or unreadable date keeps the constructor's default, so each end of the range can
    // be preset alone.
    if (from.isValid())
        window.dtpKSRQ->setDate(from);
    if (to.isValid())
        window.dtpJSRQ->setDate(to);
    // A blank or non-numeric id converts to 0, the value btnQueryClick uses for every department.
    // The department must be set before Search, and the user's first own query drops it again.
    window.setDepartment(deptId.trimmed().toLongLong());
    try {
        // False covers both an empty search and a database error, which has been shown by then; in
        // neither case does the window open.
        if (!window.Search())
            return false;
    } catch (const db::DbError& e) {
        ShowError(e.message());
        return false;
    }
    RunControlDialog(window);
    return true;
}
