#include "app/UnitAbout.h"

#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/Session.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    auto* notice1 = new QLabel(QStringLiteral("本软件受著作权法保护。"), this);
    notice1->setObjectName(QStringLiteral("Label1"));
    auto* notice2 = new QLabel(QStringLiteral("未经许可，不得复制或传播本软件的任何部分。"), this);
    notice2->setObjectName(QStringLiteral("Label2"));
    lblMarker = new QLabel(this);
    lblMarker->setObjectName(QStringLiteral("lblMarker"));
    QFont bold = lblMarker->font();
    bold.setBold(true);
    lblMarker->setFont(bold);
    lblMarker->setStyleSheet(QStringLiteral("color: red;"));

    auto* values = new QGridLayout;
    // The captions double as lookup keys: fill() passes the same literals to valueOf(). Text
    // changed here, even a space as in "版 本 号：", must be changed there too.
    const QStringList captions = {QStringLiteral("系统名称："), QStringLiteral("版 本 号："), QStringLiteral("地区编号："),
                                  QStringLiteral("地区名称："), QStringLiteral("服务器名称："), QStringLiteral("数据库实例："),
                                  QStringLiteral("申请编号："), QStringLiteral("测试信息："), QStringLiteral("其他信息：")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        values->addWidget(new QLabel(captions[i], this), i, 0, Qt::AlignRight);
        values->addWidget(value, i, 1);
        m_values.append({captions[i], value});
    }

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* head = new QHBoxLayout;
    head->addWidget(picture, 0, Qt::AlignTop);
    auto* notices = new QVBoxLayout;
    notices->addWidget(notice1);
    notices->addWidget(notice2);
    notices->addWidget(lblMarker);
    head->addLayout(notices, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    auto* main = new QVBoxLayout(this);
    main->addLayout(head);
    main->addLayout(values);
    main->addLayout(buttons);
    // The texts go in before the size is fixed, because sizeHint() depends on them; a later refill
    // does not resize the window.
    fill();
    setFixedSize(sizeHint());
}

// Compares the whole caption and returns the first match. An unknown caption gives null, and
// fill() uses the result unchecked.
QLabel* TfrmAbout::valueOf(const QString& caption) const {
    for (const auto& v : m_values)
        if (v.first == caption)
            return v.second;
    return nullptr;
}

void TfrmAbout::showEvent(QShowEvent* event) {
    fill();
    QDialog::showEvent(event);
}

void TfrmAbout::fill() {
    valueOf(QStringLiteral("系统名称："))->setText(AppTitle());
    // A version of "3.2" is shown as "3.2-100".
    valueOf(QStringLiteral("版 本 号："))->setText(LoginSystemVersion + QStringLiteral("-") + QStringLiteral("100"));
    valueOf(QStringLiteral("地区编号："))->clear();
    valueOf(QStringLiteral("地区名称："))->clear();
    valueOf(QStringLiteral("服务器名称："))->setText(DBHostName);
    valueOf(QStringLiteral("数据库实例："))->setText(DBInstanceName);
    valueOf(QStringLiteral("申请编号："))->setText(QString::fromLatin1(kApplicationNo));
    valueOf(QStringLiteral("测试信息："))->setText(QString::fromLatin1(kTestInfo));
    valueOf(QStringLiteral("其他信息："))->setText(QString::fromLatin1(kOtherInfo));
    // "Z" is set by the login's CheckVersion() when it lets an older database version through;
    // values other than "Y" and "Z" leave the marker empty.
    if (IniOTHER_CSBB == QLatin1String("Y"))
        lblMarker->setText(QStringLiteral("测试版本，仅供测试！"));
    else if (IniOTHER_CSBB == QLatin1String("Z"))
        lblMarker->setText(QStringLiteral("非受控版本，尽快更新！"));
    else
        lblMarker->clear();
}

void ShowAboutDialog() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmAbout about(QApplication::activeWindow());
    // The wait cursor covers only the construction. It is taken back before exec(), or it would
    // stay for as long as the box is open.
    QApplication::restoreOverrideCursor();
    about.exec();
}
