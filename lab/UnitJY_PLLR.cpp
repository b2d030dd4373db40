/*
 * Writes one result of one item into many samples of a day. The base dialog supplies the item, the
 * date and the samples; this class adds the result box and the run. Choosing an item fills the
 * box, Enter in it starts Button2Click, and a successful run returns the focus to the item edit
 * for the next item.
 */
#include "lab/UnitJY_PLLR.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "controls/SkinInputEdit.h"
#include "controls/WorkProgress.h"
#include "lab/BatchResults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace lab;

TFrmJY_PLLR::TFrmJY_PLLR(const QString& instrument, QWidget* parent) : TBatchResultDialog(instrument, parent) {
    setObjectName(QStringLiteral("FrmJY_PLLR"));
    setWindowTitle(QStringLiteral("批量录入"));
    Button2->setText(QStringLiteral("录入"));
    commandArea()->addWidget(new QLabel(QStringLiteral("测试结果"), this), 0, 0);
    Edt_jg = new QComboBox(this);
    Edt_jg->setObjectName(QStringLiteral("Edt_jg"));
    Edt_jg->setEditable(true);
    commandArea()->addWidget(Edt_jg, 0, 1);
    Edt_jg->installEventFilter(this);
    IpEdit_csxm->installEventFilter(this);
    connect(Button2, &QPushButton::clicked, this, &TFrmJY_PLLR::Button2Click);
}

// Only appends choices, and only for type "L"; other types get free text. The choices of the item
// before are removed by eventFilter as soon as a new item is typed.
void TFrmJY_PLLR::itemChosen() {
    Edt_jg->setFocus();
    Panel6->clear();
    if (itemType() == QLatin1String("L"))
        for (const auto& r : HisDB().rows(QStringLiteral("SELECT MC0000 FROM VW_JY_LBJGMB WHERE BGXMID = :ID ORDER BY XH0000"),
                                          {{QStringLiteral("ID"), itemId()}}))
            Edt_jg->addItem(r.value(QStringLiteral("MC0000")).toString());
}

bool TFrmJY_PLLR::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == Edt_jg && enter) {
            Button2->setFocus();
            Button2Click();
            return true;
        }
        // Typing a new item drops the old item's choices but keeps the result text, so one result
        // can be entered for several items in turn. The key itself still goes on to the base
        // class.
        if (watched == IpEdit_csxm && !enter) {
            const QString text = Edt_jg->currentText();
            Edt_jg->clear();
            Edt_jg->setEditText(text);
        }
    }
    return TBatchResultDialog::eventFilter(watched, event);
}

// The ticked box decides between a number range and the ticked samples. An early return or a
// failure leaves the focus where it is.
void TFrmJY_PLLR::Button2Click() {
    if (!requireItem())
        return;
    const QString result = Edt_jg->currentText();
    BatchOutcome out;
    QString status;
    if (CheckBox_ybh->isChecked()) {
        QString first, last;
        if (!takeRange(&first, &last))
            return;
        // Lives only in this branch, so the progress window is gone before a message or the status
        // is shown.
        WorkProgress progress(this, QStringLiteral("正在处理，请稍候..."), 0);
        out = BatchEntryByRange(HisDB(), dateText(), itemId(), first, last, result);
        status = itemName() + QStringLiteral("批量录入成功!");
    } else {
        const QStringList samples = tickedSamples();
        if (samples.isEmpty())
            return; // nothing ticked: nothing written, nothing said
        WorkProgress progress(this, QStringLiteral("正在处理，请稍候..."), 0);
        out = BatchEntryBySamples(HisDB(), dateText(), itemId(), samples, result);
        status = itemName() + QStringLiteral("录入成功!");
    }
    if (!out.ok) {
        ShowMessageDialog(windowTitle(), QStringLiteral("批量录入出错"), out.message);
        return;
    }
    showStatus(status);
    IpEdit_csxm->setFocus();
}
