/*
 * Runs the maintenance window for BM_TYZD00, a table that holds many dictionaries told apart by
 * the type name in ZDMC00. The constructor describes the table to the held-edits model and sets
 * the new-row defaults and the edit handler. FillCombo lists the type names, and QueryByType loads
 * the rows of the selected one and lays out the grid. The combo's text is therefore the query
 * filter, the type given to new rows and the print title.
 */
#include "bloodbank/dictionaries/UnitXK_TYZDWH.h"

#include "app/DataModule.h"
#include "app/GridDelegates.h"
#include "app/HeldEditsModel.h"
#include "bloodbank/FormParts.h"
#include "controls/ExpandComboBox.h"

#include <QTableView>

TFrmXK_TYZDWH::TFrmXK_TYZDWH(QWidget* parent) : DictionaryMaintenanceForm(parent) {
    setObjectName(QStringLiteral("FrmXK_TYZDWH"));
    setWindowTitle(QStringLiteral("通用字典维护"));
    BuildLayout(QStringLiteral("字典类型:"), QStringLiteral("SCmbBoxZDLX"), QStringLiteral("DBGridEh1"));
    SCmbBoxZDLX = Combo;
    setWindowState(Qt::WindowMaximized);

    HeldEditsModel::Table t;
    t.name = QStringLiteral("BM_TYZD00");
    t.keyColumns = {QStringLiteral("NBBH00")};
    // The columns named for an insert. LBBZ00 is read by QueryByType but is not among them, so a
    // new row does not supply it.
    t.insertColumns = {QStringLiteral("NBBH00"), QStringLiteral("ZDMC00"), QStringLiteral("BH0000"), QStringLiteral("MC0000"),
                       QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("XSXH00"), QStringLiteral("BZ0000"),
                       QStringLiteral("YXBZ00"), QStringLiteral("XTBZ00")};
    // The database sequence supplies the key when the insert runs.
    t.insertExpressions.insert(QStringLiteral("NBBH00"), QStringLiteral("SQ_BM_TYZD00_NBBH00.NEXTVAL"));
    m_model->setTable(t);
    // ZDMC00 is not among the grid's columns, so it has to be filled in here; without it a new row
    // would not be found again by QueryByType. The combo is read at the moment the row is added.
    m_model->setNewRowDefaults([this](HeldEditsModel& m, int row) {
        m.setValue(row, QStringLiteral("YXBZ00"), QStringLiteral("1"));
        m.setValue(row, QStringLiteral("XTBZ00"), QStringLiteral("0"));
        m.setValue(row, QStringLiteral("ZDMC00"), SCmbBoxZDLX->currentText());
    });
    // A new name also refreshes both initials columns of the row. The handler accepts edits in the
    // other columns unchanged.
    m_model->setEditHandler([this](HeldEditsModel&, int row, const QString& column, QVariant& value) {
        if (column == QStringLiteral("MC0000"))
            SetInitials(row, value.toString(), QStringLiteral("PYSM00"), QStringLiteral("WBSM00"));
        return true;
    });
    // This is the delegate for the whole grid; a delegate set for a single column, such as the
    // check box in QueryByType, takes precedence over it.
    m_grid->setItemDelegate(new QStyledItemDelegate(m_grid));
}

QString TFrmXK_TYZDWH::PrintTitle() const { return SCmbBoxZDLX->currentText(); }

void TFrmXK_TYZDWH::FillCombo() {
    // The names come from the rows themselves, so a type without rows does not appear.
    FillComboWithTexts(SCmbBoxZDLX, QStringLiteral("select distinct ZDMC00 ZDMC00 from BM_TYZD00 ORDER BY ZDMC00"));
}

void TFrmXK_TYZDWH::QueryByType() {
    m_model->load(HisDB(),
                  QStringLiteral("select NBBH00, ZDMC00, LBBZ00, BH0000, MC0000, PYSM00, WBSM00, XSXH00, BZ0000, YXBZ00, XTBZ00 "
                                 "from BM_TYZD00 where ZDMC00 = :ZDMC00 order by BH0000"),
                  {{QStringLiteral("ZDMC00"), SCmbBoxZDLX->currentText()}});
    ShowGridColumns(m_grid, m_model,
                    {{QStringLiteral("BH0000"), QStringLiteral("编号")},
                     {QStringLiteral("MC0000"), QStringLiteral("名称")},
                     {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                     {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")},
                     {QStringLiteral("BZ0000"), QStringLiteral("备注")},
                     {QStringLiteral("XSXH00"), QStringLiteral("显示序号")},
                     {QStringLiteral("YXBZ00"), QStringLiteral("有效")}});
    const int yx = m_model->columnIndex(QStringLiteral("YXBZ00"));
    // One check-box delegate serves repeated queries; creating one per query would pile up
    // children of the grid.
    if (!m_grid->itemDelegateForColumn(yx))
        m_grid->setItemDelegateForColumn(yx, new CheckBoxDelegate(m_grid));
    Footer()->setCount(m_model->columnIndex(QStringLiteral("BH0000")));
}
