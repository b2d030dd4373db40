/*
 * Runs the maintenance window for the items of one lab report: the combo picks the report, and the
 * grid edits that report's rows of XK_JYBGXM. The constructor has the base class build the layout,
 * then gives the held-edits model its table, key, new-row defaults and edit handler. FillCombo
 * loads the reports and starts the first query; QueryByReport reloads the model and sets up the
 * grid's columns. ExtraCheck rejects rows that have no result type.
 */
#include "bloodbank/dictionaries/UnitXK_JYBGXMWH.h"

#include "app/DataModule.h"
#include "app/GridDelegates.h"
#include "app/HeldEditsModel.h"
#include "app/Helpers.h"
#include "controls/ExpandComboBox.h"

#include <QHeaderView>
#include <QTableView>

namespace {

// Pairs of field and title, in the order handed to ShowGridColumns. JYXMID and BGDJID come with
// the "select *" but are not listed, although the key and the link to the report depend on them.
const QList<QPair<QString, QString>> kColumns = {
    {QStringLiteral("JYXMBH"), QStringLiteral("项目编号")},
    {QStringLiteral("JYXMMC"), QStringLiteral("项目名称")},
    {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
    {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")},
    {QStringLiteral("XSXH00"), QStringLiteral("显示序号")},
    {QStringLiteral("DW0000"), QStringLiteral("单位")},
    {QStringLiteral("CKZXX0"), QStringLiteral("参考值|下限")},
    {QStringLiteral("CKZSX0"), QStringLiteral("参考值|上限")},
    {QStringLiteral("JGLX00"), QStringLiteral("结果类型")},
    {QStringLiteral("YXBZ00"), QStringLiteral("有效")},
    {QStringLiteral("BZ0000"), QStringLiteral("备注")},
    {QStringLiteral("BGXMID"), QStringLiteral("LIS系统BGXMID")},
    {QStringLiteral("ZBBGYY"), QStringLiteral("指标偏高临床意义")},
    {QStringLiteral("ZBBDYY"), QStringLiteral("指标偏高临床意义")},
};

} // namespace

TFrmXK_JYBGXMWH::TFrmXK_JYBGXMWH(QWidget* parent) : DictionaryMaintenanceForm(parent) {
    setObjectName(QStringLiteral("FrmXK_JYBGXMWH"));
    setWindowTitle(QStringLiteral("检验报告项目维护"));
    BuildLayout(QStringLiteral("检验报告单:"), QStringLiteral("SEcmbJYBGD"), QStringLiteral("dbehJybgxm"));
    SEcmbJYBGD = Combo;

    HeldEditsModel::Table t;
    t.name = QStringLiteral("XK_JYBGXM");
    t.keyColumns = {QStringLiteral("JYXMID")};
    // The key of a new row is an SQL expression, so the database sequence supplies it when the
    // insert runs.
    t.insertExpressions.insert(QStringLiteral("JYXMID"), QStringLiteral("SQ_XK_JYBGXM_JYXMID.NEXTVAL"));
    m_model->setTable(t);
    // The combo is read when a row is added, not when this handler is installed, so a new row
    // belongs to the report selected at that moment.
    m_model->setNewRowDefaults([this](HeldEditsModel& m, int row) {
        m.setValue(row, QStringLiteral("YXBZ00"), QStringLiteral("1"));
        m.setValue(row, QStringLiteral("BGDJID"), SEcmbJYBGD->currentValue());
    });
    // Changing the item name also refreshes both initials columns of that row; true accepts the
    // edit, whichever column it was in.
    m_model->setEditHandler([this](HeldEditsModel&, int row, const QString& column, QVariant& value) {
        if (column == QStringLiteral("JYXMMC"))
            SetInitials(row, value.toString(), QStringLiteral("PYSM00"), QStringLiteral("WBSM00"));
        return true;
    });
}

QString TFrmXK_JYBGXMWH::PrintTitle() const { return SEcmbJYBGD->currentText() + QStringLiteral("项目明细"); }

void TFrmXK_JYBGXMWH::FillCombo() {
    // While the combo is being filled its signals are held back, so nothing reacts to a
    // half-filled list.
    SEcmbJYBGD->blockSignals(true);
    FillSkinComboFromTable(SEcmbJYBGD, QStringLiteral("BM_TYZD00"), QStringLiteral("ZDMC00 = '输血报告单'"), QStringLiteral("MC0000"),
                           QStringLiteral("NBBH00"), -1, false);
    SEcmbJYBGD->blockSignals(false);
    // The first report is selected at once and its items load.
    if (SEcmbJYBGD->count() > 0) {
        SEcmbJYBGD->setCurrentIndex(0);
        // Called directly because setCurrentIndex emits no change when index 0 is already current.
        QueryByReport();
    }
}

void TFrmXK_JYBGXMWH::QueryByReport() {
    m_model->load(HisDB(), QStringLiteral("select * from XK_JYBGXM where BGDJID=:BGDJID"),
                  {{QStringLiteral("BGDJID"), SEcmbJYBGD->currentValue()}});
    ShowGridColumns(m_grid, m_model, kColumns);
    const int lx = m_model->columnIndex(QStringLiteral("JGLX00"));
    // The column keeps its delegate across queries. Without this test each reload would create
    // another one, and the old ones would stay alive as children of the grid.
    if (lx >= 0 && !m_grid->itemDelegateForColumn(lx))
        m_grid->setItemDelegateForColumn(lx, new PickListDelegate({QStringLiteral("数值型"), QStringLiteral("列表型")},
                                                                  {QStringLiteral("0"), QStringLiteral("1")}, m_grid));
    const int yx = m_model->columnIndex(QStringLiteral("YXBZ00"));
    if (yx >= 0 && !m_grid->itemDelegateForColumn(yx))
        m_grid->setItemDelegateForColumn(yx, new CheckBoxDelegate(m_grid));
    Footer()->setCount(m_model->columnIndex(QStringLiteral("JYXMBH")));
}

// Stops at the first row whose result type is blank, and spaces count as blank. With the types
// "0", " ", "" it reports row 1 and returns false. The three outputs are written only on failure,
// and an empty grid passes.
bool TFrmXK_JYBGXMWH::ExtraCheck(int* row, QString* message, int* column) const {
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->value(r, QStringLiteral("JGLX00")).toString().trimmed().isEmpty()) {
            *row = r;
            *message = QStringLiteral("结果类型不能为空!");
            *column = m_model->columnIndex(QStringLiteral("JGLX00")); // the ninth grid column
            return false;
        }
    return true;
}
