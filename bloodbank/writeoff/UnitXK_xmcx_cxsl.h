#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TUserMaskEdit;

// "冲消数量确认": asks for the quantity of a write-off; the caller fills the tip and the
// proposed quantity and reads the edit after OK.
class TfrmXK_XMCX_cxsl : public QDialog {
    Q_OBJECT
public:
    explicit TfrmXK_XMCX_cxsl(QWidget* parent = nullptr);

    QLabel* LblTip;
    QLabel* Label1; // "请输入冲消数量:"
    QLabel* Label2; // "请确认冲销数量", at the same place
    TUserMaskEdit* UserMaskEdit1;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;
};
