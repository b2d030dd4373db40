/*
 * Shows the entries of one general dictionary type in a grid that cannot be edited. The
 * constructor builds the combo, grid and footer on the panels of the base query form and connects
 * both the query button and a combo change to BtnQueryClick. FormShow fills the combo with the
 * type names, and BtnQueryClick reloads the model for the selected name and then sets the columns
 * and footer again.
 */
#include "bloodbank/dictionaries/UnitXK_TYZDCX.h"

#include "app/DataModule.h"
#include "app/GridDelegates.h"
#include "app/HeldEditsModel.h"
#include "bloodbank/FormParts.h"
#include "controls/ExpandComboBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmXK_TYZDCX::TFrmXK_TYZDCX(QWidget* parent) : TFrmQueryModel2(parent), QueryTYZDCX(new HeldEditsModel(this)) {
    setObjectName(QStringLiteral("FrmXK_TYZDCX"));
    setWindowTitle(QStringLiteral("通用字典查询"));
    setWindowState(Qt::WindowMaximized);
    auto* bar = new QHBoxLayout(pnl2);
    bar->addWidget(new QLabel(QStringLiteral("字典类型:"), pnl2));
    SCmbBoxZDLX = new TSkinExpandComboBox(pnl2);
    SCmbBoxZDLX->setObjectName(QStringLiteral("SCmbBoxZDLX"));
    SCmbBoxZDLX->setMinimumWidth(200);
    bar->addWidget(SCmbBoxZDLX);
    bar->addStretch();
    auto* grid = new QVBoxLayout(pnl3);
    grid->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new QTableView(pnl3);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The model is a held-edits model used purely for display: editing is switched off in the view
    // here and in the model itself by setReadOnly below.
    DBGridEh1->setModel(QueryTYZDCX);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->addWidget(DBGridEh1);
    Footer = new GridFooterStrip(DBGridEh1, pnl3);
    grid->addWidget(Footer);
    QueryTYZDCX->setReadOnly(true);
    SetQueryGrid(DBGridEh1);

    connect(BtnQuery, &QToolButton::clicked, this, &TFrmXK_TYZDCX::BtnQueryClick);
    // Index -1 means that nothing is selected, as after the combo is cleared, and must not start a
    // query for an empty type.
    connect(SCmbBoxZDLX, &QComboBox::currentIndexChanged, this, [this] {
        if (SCmbBoxZDLX->currentIndex() >= 0)
            BtnQueryClick();
    });
}

// The base class does its own work first; the type names are read when the form is shown, not when
// it is constructed.
void TFrmXK_TYZDCX::FormShow() {
    TFrmQueryModel2::FormShow();
    FillComboWithTexts(SCmbBoxZDLX, QStringLiteral("select distinct ZDMC00 ZDMC00 from VW_XK_TYZDML ORDER BY ZDMC00"));
}

// The type is matched by the combo's text, bound as a parameter. DECODE turns the flag into a
// word, "0" into 无效 and "1" into 有效; another value gives null, so its cell is empty. Since one
// type is selected, the rows are in effect ordered by PYSM00.
void TFrmXK_TYZDCX::BtnQueryClick() {
    QueryTYZDCX->load(HisDB(),
                      QStringLiteral("select NBBH00, ZDMC00, LBBZ00, BH0000, MC0000, PYSM00, WBSM00, XSXH00, BZ0000, YXBZ00, "
                                     "DECODE(YXBZ00,'0','无效','1','有效') YXBZMC, XTBZ00 from VW_XK_TYZDML "
                                     "where ZDMC00 = :ZDMC00 order by ZDMC00, PYSM00"),
                      {{QStringLiteral("ZDMC00"), SCmbBoxZDLX->currentText()}});
    ShowGridColumns(DBGridEh1, QueryTYZDCX,
                    {{QStringLiteral("ZDMC00"), QStringLiteral("字典类型")},
                     {QStringLiteral("BH0000"), QStringLiteral("编号")},
                     {QStringLiteral("MC0000"), QStringLiteral("名称")},
                     {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                     {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")},
                     {QStringLiteral("BZ0000"), QStringLiteral("备注")},
                     {QStringLiteral("YXBZMC"), QStringLiteral("有效标志")}});
    // The footer is addressed by model column, so its cells are looked up by field name after the
    // load.
    Footer->setText(QueryTYZDCX->columnIndex(QStringLiteral("ZDMC00")), QStringLiteral("合计"));
    Footer->setCount(QueryTYZDCX->columnIndex(QStringLiteral("BH0000")));
}
