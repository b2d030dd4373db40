#include "bloodbank/writeoff/UnitXK_xmcx_cxsl.h"

#include "controls/UserMaskEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfrmXK_XMCX_cxsl::TfrmXK_XMCX_cxsl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmXK_XMCX_cxsl"));
    setWindowTitle(QStringLiteral("冲消数量确认"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    resize(363, 188);
    auto* grid = new QGridLayout(this);
    LblTip = new QLabel(QStringLiteral("冲消提示"), this);
    LblTip->setObjectName(QStringLiteral("LblTip"));
    Label1 = new QLabel(QStringLiteral("请输入冲消数量:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("请确认冲销数量"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide(); // shares Label1's place
    UserMaskEdit1 = new TUserMaskEdit(this);
    UserMaskEdit1->setObjectName(QStringLiteral("UserMaskEdit1"));
    UserMaskEdit1->setUserMaskType(uvInt);
    UserMaskEdit1->setText(QStringLiteral("0"));
    BtnOK = new QPushButton(QStringLiteral("确定(&S)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    grid->addWidget(LblTip, 0, 0, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(UserMaskEdit1, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}
