/*
 * Recalculates one numeric item's results in many samples with a ratio and an offset. The base
 * dialog supplies the item, the date and the samples; itemChosen opens or locks the two
 * coefficient fields by the item's type. Enter leads from Edit3 to Edit4 and from there into
 * Button2Click, which checks the coefficients before it touches a sample.
 */
#include "lab/UnitJY_PLXG.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "controls/SkinInputEdit.h"
#include "controls/WorkProgress.h"
#include "lab/BatchResults.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace lab;

TFrmJY_PLXG::TFrmJY_PLXG(const QString& instrument, QWidget* parent) : TBatchResultDialog(instrument, parent) {
    setObjectName(QStringLiteral("FrmJY_PLXG"));
    setWindowTitle(QStringLiteral("批量修改"));
    Button2->setText(QStringLiteral("修改"));
    commandArea()->addWidget(new QLabel(QStringLiteral("比例系数"), this), 0, 0);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    commandArea()->addWidget(Edit3, 0, 1);
    commandArea()->addWidget(new QLabel(QStringLiteral("偏差系数"), this), 1, 0);
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    commandArea()->addWidget(Edit4, 1, 1);
    Edit3->installEventFilter(this);
    Edit4->installEventFilter(this);
    connect(Button2, &QPushButton::clicked, this, &TFrmJY_PLXG::Button2Click);
}

// Only type "N" can be calculated with, so for other types both fields are read-only and the
// button is off. The focus goes to the ratio in either case.
void TFrmJY_PLXG::itemChosen() {
    const bool numeric = itemType() == QLatin1String("N");
    Edit3->setReadOnly(!numeric);
    Edit4->setReadOnly(!numeric);
    Button2->setEnabled(numeric);
    Edit3->setFocus();
    Panel6->clear();
}

// The handled Enter is consumed here, so the base class does not see it; all other keys pass on.
bool TFrmJY_PLXG::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == Edit3) {
                Edit4->setFocus();
                return true;
            }
            if (watched == Edit4) {
                Button2->setFocus();
                Button2Click();
                return true;
            }
        }
    }
    return TBatchResultDialog::eventFilter(watched, event);
}

void TFrmJY_PLXG::Button2Click() {
    if (!requireItem())
        return;
    QString ratio = Edit3->text(), offset = Edit4->text();
    // May rewrite both texts through the pointers. A refusal ends the run before any sample is
    // read or changed.
    if (!NormaliseCoefficients(&ratio, &offset)) {
        ShowPlainMessage(OffsetSignMessage());
        return;
    }
    // The normalised texts are put back, so the fields show exactly the values that are passed on
    // to the database.
    Edit3->setText(ratio);
    Edit4->setText(offset);
    const bool numeric = itemType() == QLatin1String("N");
    Edit3->setReadOnly(numeric);
    Edit4->setReadOnly(numeric);
    BatchOutcome out;
    QString status;
    // The ticked box takes the number range; otherwise the ticked rows count, and with none ticked
    // the run ends silently.
    if (CheckBox_ybh->isChecked()) {
        QString first, last;
        if (!takeRange(&first, &last))
            return;
        WorkProgress progress(this, QStringLiteral("正在处理，请稍候..."), 0);
        out = BatchModifyByRange(HisDB(), dateText(), itemId(), first, last, ratio, offset);
        status = itemName() + QStringLiteral("批量修改成功!");
    } else {
        const QStringList samples = tickedSamples();
        if (samples.isEmpty())
            return;
        WorkProgress progress(this, QStringLiteral("正在处理，请稍候..."), 0);
        out = BatchModifyBySamples(HisDB(), dateText(), itemId(), samples, ratio, offset);
        status = itemName() + QStringLiteral("修改成功!");
    }
    if (!out.ok) {
        // A database error is shown under the window's title with a heading; other refusals carry
        // a message that can stand alone.
        if (out.databaseError)
            ShowMessageDialog(windowTitle(), QStringLiteral("批量修改出错"), out.message);
        else
            ShowPlainMessage(out.message);
        return;
    }
    showStatus(status);
    IpEdit_csxm->setFocus();
}
