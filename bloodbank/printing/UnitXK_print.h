#pragma once

#include <QDialog>

class QPushButton;

// "打印窗体": the print choice of the transfusion record window for the request PrintRequestNo;
// each document is previewed.
class TFrmXK_print : public QDialog {
    Q_OBJECT
public:
    explicit TFrmXK_print(QWidget* parent = nullptr);

    QPushButton* BtnSXJLD;
    QPushButton* BtnBLFY;
    QPushButton* BtnJCPX;
    QPushButton* BtnExit;
};
