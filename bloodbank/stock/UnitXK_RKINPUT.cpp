/*
 * Shows a worksheet of delivered blood bags beside its column map and imports it into the stock in
 * one transaction. The helper functions in front locate the map file and a writable record folder
 * and hold the replaceable file dialog. The caller sets DeptId and UserId and calls ShowSheet,
 * which keeps copies of table and map; BtnImportClick works on those copies, not on the grid. The
 * dialog closes as accepted only after the commit, and any refusal leaves it open.
 */
#include "bloodbank/stock/UnitXK_RKINPUT.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MessageService.h"
#include "bloodbank/FormParts.h"
#include "controls/ExpandComboBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace stockimport {

namespace {
QString userDataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
} // namespace

// The program's folder wins when both places have the file, so a copy in the user's folder has no
// effect until the other one is gone.
QString MapFilePath() {
    const QString inProgram = QDir(ExePath).filePath(kMapFile);
    if (QFileInfo::exists(inProgram))
        return inProgram;
    const QString inData = QDir(userDataFolder()).filePath(kMapFile);
    return QFileInfo::exists(inData) ? inData : inProgram;
}

QString OperRecordFolder() {
    const QString inProgram = QDir(ExePath).filePath(QStringLiteral("OperRecord"));
    // mkpath also succeeds for a folder that exists but cannot be written, so only creating a file
    // proves that the folder is usable. The X characters are replaced by a unique ending, and the
    // probe file is removed when the object goes out of scope.
    if (QDir().mkpath(inProgram)) {
        QTemporaryFile probe(QDir(inProgram).filePath(QStringLiteral("probe_XXXXXX")));
        if (probe.open())
            return inProgram;
    }
    const QString inData = QDir(userDataFolder()).filePath(QStringLiteral("OperRecord"));
    QDir().mkpath(inData);
    return inData;
}

// Returns a reference to the one chooser of the process, so assigning to it replaces the dialog
// for all later calls until it is set again.
FileChooser& ImportFileChooser() {
    static FileChooser chooser = [](QWidget* parent, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("打开"), folder, filter);
    };
    return chooser;
}

} // namespace stockimport

TFrmXK_RKINPUT::TFrmXK_RKINPUT(QWidget* parent) : QDialog(parent), m_sheet(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("FrmXK_RKINPUT"));
    setWindowTitle(QStringLiteral("血液入库导入"));
    resize(900, 560);
    auto* root = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("文件:"), this));
    LblFile = new QLabel(this);
    LblFile->setObjectName(QStringLiteral("LblFile"));
    head->addWidget(LblFile, 1);
    root->addLayout(head);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid is only a view of the copy in m_table; text edited here would not reach the import.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setModel(m_sheet);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(72);
    root->addWidget(DBGrid1, 1);
    auto* lower = new QHBoxLayout;
    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    lower->addWidget(LblCount);
    ExpandComfield = new TExpandComboBox(this);
    ExpandComfield->setObjectName(QStringLiteral("ExpandComfield"));
    ExpandComExcelF = new TExpandComboBox(this);
    ExpandComExcelF->setObjectName(QStringLiteral("ExpandComExcelF"));
    lower->addWidget(ExpandComfield);
    lower->addWidget(ExpandComExcelF);
    lower->addStretch();
    BtnImport = NamedButton(this, "BtnImport", QStringLiteral("导入"), lower);
    BtnCancel = NamedButton(this, "BtnCancel", QStringLiteral("取消"), lower);
    root->addLayout(lower);
    connect(BtnImport, &QPushButton::clicked, this, &TFrmXK_RKINPUT::BtnImportClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Has to run before BtnImportClick, which reads the stored table and map. It may be called again
// for another file, since model, combo boxes and their Values are emptied first.
void TFrmXK_RKINPUT::ShowSheet(const QString& fileName, const sheet::ImportTable& table, const stockimport::ColumnMap& map) {
    m_table = table;
    m_map = map;
    LblFile->setText(fileName);
    // Also drops the old headings, so column count and labels are set again below.
    m_sheet->clear();
    // Row 0 holds the headings; value(0) gives an empty list for an empty table instead of reading
    // past its end.
    const QStringList headings = table.rows.value(0);
    m_sheet->setColumnCount(int(headings.size()));
    m_sheet->setHorizontalHeaderLabels(headings);
    // Starts at 1 to skip the headings: a rowCount of 4 gives three grid rows and "共3条记录". A row
    // shorter than the headings is filled with empty cells by value(c), and cells beyond the last
    // heading are not shown.
    for (int r = 1; r < table.rowCount(); ++r) {
        QList<QStandardItem*> items;
        for (int c = 0; c < headings.size(); ++c)
            items << new QStandardItem(table.rows[r].value(c));
        m_sheet->appendRow(items);
    }
    LblCount->setText(QStringLiteral("共") + QString::number(m_sheet->rowCount()) + QStringLiteral("条记录"));
    ExpandComfield->clear();
    ExpandComfield->Values.clear();
    for (const QString& k : stockimport::MapKeys()) {
        ExpandComfield->addItem(k);
        // Values runs in step with the items: entry i is the worksheet heading that the map
        // assigns to key i. Items and Values must be filled and cleared together.
        ExpandComfield->Values << map.value(k);
    }
    ExpandComExcelF->clear();
    ExpandComExcelF->Values.clear();
    for (const QString& h : headings) {
        ExpandComExcelF->addItem(h);
        ExpandComExcelF->Values << h;
    }
}

// The result serves direct callers; the button's signal ignores it. False means that nothing was
// committed and the dialog is still open.
bool TFrmXK_RKINPUT::BtnImportClick() {
    // Compares the map with the heading row before the database is touched, so a wrong file or map
    // is reported by its column name without any transaction to undo.
    const QString missing = stockimport::MissingMapColumn(m_map, m_table.rows.value(0));
    if (!missing.isEmpty()) {
        ShowMessageDialog(QStringLiteral("错误"), QStringLiteral("配置文件的列名与提供的Excel文件的列明不一致,请核对!"),
                          QStringLiteral("列名为\"") + missing + QStringLiteral("\"的列Excel文件中不存在!"));
        return false;
    }
    db::Connection& c = HisDB();
    try {
        // DeptId and UserId are 0 until the caller sets them, and they are passed on as they are.
        // A count of 0 is treated as a failure with its own warning, so an empty sheet is not
        // reported as imported.
        if (stockimport::ImportMappedRows(c, m_map, m_table, DeptId, UserId) == 0) {
            c.rollback();
            ShowWarning(QStringLiteral("文件中没有可导入的血袋！"));
            return false;
        }
        // Inside the try block, so a failure of the commit itself is also rolled back and shown. A
        // single commit after all rows means that the file goes in whole or not at all.
        c.commit();
    } catch (const db::DbError& e) {
        c.rollback(); // before the message: nothing of the import remains
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return false;
    } catch (const stockimport::ImportError& e) {
        // Rows handled before the refused one may already be inserted, so this path has to undo
        // them as well.
        c.rollback();
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return false;
    }
    ShowPlainMessage(QStringLiteral("导入成功！"));
    accept();
    return true;
}
