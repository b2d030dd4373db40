/*
 * Finds in-patients, shows the medical records of one stay as a tree, and opens a chosen document
 * in an outside program. A search fills the grid, a double-click there builds the tree and
 * remembers the stay in m_stay, and a double-click or the menu in the tree runs N1Click. Each node
 * carries the keys N1Click needs to read its document. The content is written to a file for the
 * opener, and m_files lists these files so that closing the window removes them.
 */
#include "bloodbank/records/UnitYJ_ZYBLCX.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "bloodbank/patients/FormHelpers.h"
#include "bloodbank/patients/ListGrid.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/records/MedicalRecordFiles.h"
#include "controls/ExpandComboBox.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// What a tree node holds: item id, document number, display text, group.
enum { InfoRole = Qt::UserRole + 1 };

// Turns 20240105 into 2024.01.05, using only the first eight characters. Text that is no date
// comes back trimmed but otherwise unchanged, and null gives an empty text.
QString dotted(const QVariant& yyyymmdd) {
    const QString t = yyyymmdd.isNull() ? QString() : yyyymmdd.toString().trimmed();
    const QDate d = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : t;
}

// Shared by all windows of this class, so the purge runs once per program run. A purge for each
// window would also take the files another open window is still using.
bool g_purged = false;

} // namespace

TfrmYJ_ZYBLCX::TfrmYJ_ZYBLCX(QWidget* parent) : TfrmOperateModel(parent) {
    setObjectName(QStringLiteral("frmYJ_ZYBLCX"));
    setWindowTitle(QStringLiteral("病人病历浏览"));
    setWindowState(Qt::WindowMaximized);
    // What an earlier run left behind goes before the first document of this run.
    if (!g_purged) {
        g_purged = true;
        PurgeDocumentFolder();
    }
    auto* outer = new QVBoxLayout(this);
    auto* bar = named(new QToolBar, "ToolBar1");
    BtnSearch = toolButton(bar, "BtnSearch", QStringLiteral("查询(&Q)"));
    TBtnRefresh = toolButton(bar, "TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnExit = toolButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = toolButton(bar, "TBtnHelp", QStringLiteral("帮助(&H)"));
    const NavigatorButtons nav = AddNavigatorButtons(bar);
    outer->addWidget(bar);

    auto* search = named(new QGroupBox, "GroupBox1");
    auto* sl = new QHBoxLayout(search);
    edtCWH000 = named(new QLineEdit, "edtCWH000");
    edtXM0000 = named(new QLineEdit, "edtXM0000");
    edtZYH000 = named(new QLineEdit, "edtZYH000");
    edtXB0000 = named(new TExpandComboBox, "edtXB0000");
    edtXB0000->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    // The empty first entry means either sex: BtnSearchClick adds no condition for an empty value.
    edtXB0000->Values = {QString(), QStringLiteral("男"), QStringLiteral("女")};
    const QList<QPair<QString, QWidget*>> fields = {{QStringLiteral("住 院 号"), edtZYH000},
                                                    {QStringLiteral("床    号"), edtCWH000},
                                                    {QStringLiteral("姓    名"), edtXM0000},
                                                    {QStringLiteral("性  别"), edtXB0000}};
    for (const auto& [label, w] : fields) {
        sl->addWidget(new QLabel(label));
        sl->addWidget(w);
    }
    sl->addStretch();
    outer->addWidget(search);
    // Only the three text edits get the filter that makes Enter move on; the combo box keeps its
    // own handling of the key.
    for (QLineEdit* e : {edtZYH000, edtCWH000, edtXM0000})
        e->installEventFilter(this);

    grdBaseInfo = readOnlyGrid("grdBaseInfo");
    m_patients = new TRowsTableModel(this);
    m_patients->setColumns({{"ZYH000", QStringLiteral("住院号")},   {"RYCWH0", QStringLiteral("床位号")},
                            {"XM0000", QStringLiteral("姓名")},     {"XB0000", QStringLiteral("性别")},
                            {"RYRQ00", QStringLiteral("入院日期")}, {"RYSJ00", QStringLiteral("入院时间")},
                            {"CYRQ00", QStringLiteral("出院日期")}, {"CYSJ00", QStringLiteral("出院时间")},
                            {"RZKSMC", QStringLiteral("入院科室")}, {"BRID00", QStringLiteral("病人ID")},
                            {"ZYID00", QStringLiteral("住院ID")},   {"RZKS00", QStringLiteral("入院科室")}});
    m_list = new TListGrid(grdBaseInfo, m_patients, this);
    m_list->connectNavigator(nav);
    outer->addWidget(grdBaseInfo, 1);

    PageControl1 = named(new QTabWidget, "PageControl1");
    auto* tab = named(new QWidget, "TabSheet1");
    auto* tl = new QVBoxLayout(tab);
    TrvBLXX00 = named(new QTreeWidget, "TrvBLXX00");
    TrvBLXX00->setHeaderHidden(true);
    TrvBLXX00->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TrvBLXX00->setContextMenuPolicy(Qt::CustomContextMenu);
    tl->addWidget(TrvBLXX00);
    PageControl1->addTab(tab, QStringLiteral("住院病历"));
    PageControl1->addTab(named(new QWidget, "TabSheet2"), QStringLiteral("其他信息"));
    outer->addWidget(PageControl1, 2);
    PopShow = named(new QMenu(this), "PopShow");
    QAction* show = PopShow->addAction(QStringLiteral("显示"));
    show->setObjectName(QStringLiteral("N1"));
    StatusBar1 = named(new QLabel(QStringLiteral("检索的住院病人")), "StatusBar1");
    outer->addWidget(StatusBar1);

    connect(BtnSearch, &QToolButton::clicked, this, &TfrmYJ_ZYBLCX::BtnSearchClick);
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(grdBaseInfo, &QTableView::doubleClicked, this, &TfrmYJ_ZYBLCX::grdBaseInfoDblClick);
    connect(show, &QAction::triggered, this, &TfrmYJ_ZYBLCX::N1Click);
    // The lambda drops the signal's arguments. N1Click works on the current item, so the
    // double-click and the menu share one path.
    connect(TrvBLXX00, &QTreeWidget::itemDoubleClicked, this, [this] { N1Click(); });
    // For a scroll area the position comes in viewport coordinates, hence the mapping through
    // viewport(); mapping through the tree itself would be off by its frame.
    connect(TrvBLXX00, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopShow->popup(TrvBLXX00->viewport()->mapToGlobal(at)); });
}

// Covers a window destroyed without being closed. After a normal close the list is already empty.
TfrmYJ_ZYBLCX::~TfrmYJ_ZYBLCX() { RemoveDocumentFiles(m_files); }

// The base class runs at every showing, while the focus goes to the first search field only once.
void TfrmYJ_ZYBLCX::FormShow() {
    TfrmOperateModel::FormShow();
    if (m_shown)
        return;
    m_shown = true;
    edtZYH000->setFocus();
}

void TfrmYJ_ZYBLCX::closeEvent(QCloseEvent* event) {
    RemoveDocumentFiles(m_files);
    // Emptied so that the destructor does not try to remove the same files again.
    m_files.clear();
    TfrmOperateModel::closeEvent(event);
}

// Enter acts like Tab in the search edits; returning true keeps the edit from handling the key as
// well.
bool TfrmYJ_ZYBLCX::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

// Reads the matching stays and selects the first. On a database error the grid keeps its former
// rows.
void TfrmYJ_ZYBLCX::BtnSearchClick() {
    db::Connection& c = HisDB();
    // The condition 1 = 1 lets each optional condition start with AND. The inner join leaves out a
    // stay whose department has no entry in BM_BMBM00.
    QString sql = QStringLiteral("SELECT z.BRID00, z.ZYID00, z.ZYH000, z.RYCWH0, z.XM0000, z.XB0000, z.RYRQ00, z.CYRQ00, "
                                 "z.RYSJ00, z.CYSJ00, z.RYKS00 AS RZKS00, b.BMMC00 AS RZKSMC "
                                 "FROM ZY_BRXXB0 z JOIN BM_BMBM00 b ON b.BMBH00 = z.RYKS00 WHERE 1 = 1");
    db::Params p;
    // Adds one exact comparison per filled field. With 1001 in edtZYH000 the statement gains " AND
    // z.ZYH000 = :ZYH000" and 1001 is bound to that name; blanks alone count as empty.
    const auto restrict = [&](const QString& column, const QString& name, const QString& value) {
        if (value.trimmed().isEmpty())
            return;
        sql += QStringLiteral(" AND %1 = :%2").arg(column, name);
        p.insert(name, value.trimmed());
    };
    restrict(QStringLiteral("z.ZYH000"), QStringLiteral("ZYH000"), edtZYH000->text());
    restrict(QStringLiteral("z.RYCWH0"), QStringLiteral("RYCWH0"), edtCWH000->text());
    restrict(QStringLiteral("z.XM0000"), QStringLiteral("XM0000"), edtXM0000->text());
    restrict(QStringLiteral("z.XB0000"), QStringLiteral("XB0000"), edtXB0000->currentText());
    QList<QVariantMap> rows;
    try {
        // At most 19 stays are fetched, so a search with no or few conditions shows only a part of
        // the matches.
        rows = c.rows(c.limitRows(sql, 19), p);
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return;
    }
    // The dates are rewritten in the rows themselves, so the tree's title, built from the same
    // model, shows the dotted form too.
    for (QVariantMap& r : rows) {
        r.insert(QStringLiteral("RYRQ00"), dotted(r.value(QStringLiteral("RYRQ00"))));
        r.insert(QStringLiteral("CYRQ00"), dotted(r.value(QStringLiteral("CYRQ00"))));
    }
    m_patients->setRows(rows);
    m_list->selectFirst();
}

// Builds three levels: the stay, the record categories, and the documents of each category.
// Categories without documents appear as well. N1Click relies on this depth to tell documents from
// the rest.
void TfrmYJ_ZYBLCX::grdBaseInfoDblClick() {
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    TrvBLXX00->clear();
    // Kept for N1Click, which needs the stay together with the node's keys. It has to change
    // together with the tree, or a node would be looked up under another patient's stay.
    m_stay = m_patients->value(row, QStringLiteral("ZYID00")).toLongLong();
    auto* root = new QTreeWidgetItem(TrvBLXX00, {m_patients->text(row, QStringLiteral("XM0000")) + QStringLiteral("：") +
                                                 m_patients->text(row, QStringLiteral("RYRQ00")) + QLatin1Char('-') +
                                                 m_patients->text(row, QStringLiteral("CYRQ00"))});
    root->setData(0, InfoRole, QStringList{QStringLiteral("0"), QStringLiteral("0"), m_patients->text(row, QStringLiteral("CYRQ00")), QString()});
    db::Connection& c = HisDB();
    try {
        // Each category costs one further query for its documents, so the number of statements
        // grows with the number of categories.
        for (const QVariantMap& item : c.rows(QStringLiteral("SELECT BLXMID, BLXMMC, FZDYMC FROM VW_ZS_BLZC00 ORDER BY XSXH00"))) {
            const QString id = item.value(QStringLiteral("BLXMID")).toString();
            const QString name = item.value(QStringLiteral("BLXMMC")).toString();
            auto* node = new QTreeWidgetItem(root, {name});
            node->setData(0, InfoRole, QStringList{id, QStringLiteral("0"), name, item.value(QStringLiteral("FZDYMC")).toString()});
            // In standard SQL, joining text with null gives null; COALESCE keeps the title when
            // CJYSMC is missing, so a file name A then reads "A-".
            for (const QVariantMap& d : c.rows(QStringLiteral("SELECT XH0000, WJMC00 || '-' || COALESCE(CJYSMC, '') AS XSMC00 FROM VW_ZS_BLJL00 "
                                                              "WHERE LSH000 = :LSH000 AND BLXMID = :BLXMID ORDER BY XH0000"),
                                               {{QStringLiteral("LSH000"), m_stay}, {QStringLiteral("BLXMID"), id.toLongLong()}})) {
                const QString text = d.value(QStringLiteral("XSMC00")).toString();
                auto* doc = new QTreeWidgetItem(node, {text});
                doc->setData(0, InfoRole, QStringList{id, d.value(QStringLiteral("XH0000")).toString(), text,
                                                      item.value(QStringLiteral("FZDYMC")).toString()});
            }
        }
    } catch (const db::DbError& e) {
        // The nodes added before the error stay in the tree and are expanded below.
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }
    TrvBLXX00->expandAll();
}

// Reads the content of the chosen document, writes it to a file and hands the file to the opener.
// Nodes of the two upper levels are ignored.
void TfrmYJ_ZYBLCX::N1Click() {
    QTreeWidgetItem* node = TrvBLXX00->currentItem();
    // Only a document, on the third level, opens.
    if (!node || !node->parent() || !node->parent()->parent())
        return;
    // Entry 0 is the category id and entry 1 the document number; together with m_stay they form
    // the key of the query.
    const QStringList info = node->data(0, InfoRole).toStringList();
    QByteArray content;
    try {
        db::Connection& c = HisDB();
        const auto rows = c.rows(c.limitRows(QStringLiteral("SELECT LSH000, BLXMID, XH0000, WJMC00, JLNR00 FROM VW_ZS_BLJL00 "
                                                            "WHERE LSH000 = :LSH000 AND BLXMID = :BLXMID AND XH0000 >= :XH0000 "
                                                            "ORDER BY XH0000"),
                                             1),
                                 {{QStringLiteral("LSH000"), m_stay},
                                  {QStringLiteral("BLXMID"), info.value(0).toLongLong()},
                                  {QStringLiteral("XH0000"), info.value(1).toLongLong()}});
        if (!rows.isEmpty())
            content = rows.first().value(QStringLiteral("JLNR00")).toByteArray();
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return;
    }
    // An empty file name means that no file was written. The fallback document is tried next, and
    // only if that fails too does the user get the warning.
    QString file = WriteDocumentFile(content);
    if (file.isEmpty())
        file = CopyFallbackDocument(QDir::currentPath());
    if (file.isEmpty()) {
        ShowWarning(QStringLiteral("病历文档无法打开!"));
        return;
    }
    // Listed before it is opened, so the file is removed on closing even if no program could open
    // it.
    m_files << file;
    if (!DocumentOpener()(file))
        ShowWarning(QStringLiteral("没有可以打开病历文档的程序!"));
}
