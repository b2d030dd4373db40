#include "bloodbank/writeoff/UnitZYSF_YJJTK0_TKSH00_REG000.h"

#include "app/MessageService.h"
#include "app/Session.h"
#include "platform/db/ServerClock.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmZYSF_YJJTK0_TKSH00_REG000::TfrmZYSF_YJJTK0_TKSH00_REG000(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmZYSF_YJJTK0_TKSH00_REG000"));
    setWindowTitle(QStringLiteral("退款审核提示"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    LblTKYY = new QLabel(QStringLiteral("退款原因:"), this);
    LblTKYY->setObjectName(QStringLiteral("LblTKYY"));
    LblSHR = new QLabel(QStringLiteral("审 核 人:"), this);
    LblSHR->setObjectName(QStringLiteral("LblSHR"));
    LblSHSJ = new QLabel(QStringLiteral("审核时间:"), this);
    LblSHSJ->setObjectName(QStringLiteral("LblSHSJ"));
    edTKYY00 = new QComboBox(this);
    edTKYY00->setObjectName(QStringLiteral("edTKYY00"));
    edTKYY00->setEditable(true);
    edTKYY00->addItems({QStringLiteral("病人余额足够"), QStringLiteral("病人现金发生短缺"), QStringLiteral("病人挂床")});
    edTKYY00->setCurrentIndex(-1);
    edTKYY00->setEnabled(false);
    edTKSHR0 = new QLineEdit(this);
    edTKSHR0->setObjectName(QStringLiteral("edTKSHR0"));
    edTKSHSJ = new QDateTimeEdit(this);
    edTKSHSJ->setObjectName(QStringLiteral("edTKSHSJ"));
    edTKSHSJ->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日' HH:mm:ss"));
    BtnConfirm = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    grid->addWidget(LblTKYY, 0, 0);
    grid->addWidget(edTKYY00, 0, 1);
    grid->addWidget(LblSHR, 1, 0);
    grid->addWidget(edTKSHR0, 1, 1);
    grid->addWidget(LblSHSJ, 2, 0);
    grid->addWidget(edTKSHSJ, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnExit);
    grid->addLayout(buttons, 3, 0, 1, 2);
    edTKSHR0->installEventFilter(this);
    connect(BtnConfirm, &QPushButton::clicked, this, &TfrmZYSF_YJJTK0_TKSH00_REG000::BtnConfirmClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmZYSF_YJJTK0_TKSH00_REG000::SetAuditKind(const QString& kind) {
    m_kind = kind;
    setWindowTitle(kind + QStringLiteral("审核"));
    LblTKYY->setText(kind + QStringLiteral("原因:"));
    edTKSHR0->setText(LoginUserName);
    edTKYY00->setEditText(kind);
    const bool timed = kind == QStringLiteral("退款") || kind == QStringLiteral("作废");
    LblSHSJ->setVisible(timed);
    edTKSHSJ->setVisible(timed);
}

void TfrmZYSF_YJJTK0_TKSH00_REG000::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edTKSHSJ->setDateTime(db::ServerClock::now());
}

void TfrmZYSF_YJJTK0_TKSH00_REG000::BtnConfirmClick() {
    if (edTKYY00->currentText().trimmed().isEmpty()) {
        Messages().showBox(QStringLiteral("请输入") + m_kind + QStringLiteral("原因!"), QStringLiteral("提示"),
                           MessageService::Icon::Question);
        edTKYY00->setFocus();
        return;
    }
    if (edTKSHR0->text().trimmed().isEmpty()) {
        Messages().showBox(QStringLiteral("请输入审核人!"), QStringLiteral("提示"), MessageService::Icon::Question);
        edTKSHR0->setFocus();
        return;
    }
    accept();
}

bool TfrmZYSF_YJJTK0_TKSH00_REG000::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edTKSHR0 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // on to the time; where the time is not asked, on to the confirmation button
            if (edTKSHSJ->isVisibleTo(this))
                edTKSHSJ->setFocus();
            else
                BtnConfirm->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
