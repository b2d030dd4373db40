/*
 * Offers the documents of one transfusion request as buttons and previews the one chosen. The
 * request number is not passed in: each click reads the global PrintRequestNo, so the caller must
 * set it before a button is pressed. The dialog stays open after a print until 退出 closes it.
 */
#include "bloodbank/printing/UnitXK_print.h"

#include "app/MessageService.h"
#include "app/SessionParameters.h"
#include "bloodbank/printing/BloodBankPrinting.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

TFrmXK_print::TFrmXK_print(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmXK_print"));
    setWindowTitle(QStringLiteral("打印窗体"));
    auto* root = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("打印选择"));
    auto* col = new QVBoxLayout(group);
    // Adding the button to col also gives it group as parent, so the dialog's widget tree deletes
    // it.
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QLatin1String(name));
        col->addWidget(b);
        return b;
    };
    BtnSXJLD = button("BtnSXJLD", QStringLiteral("输血记录单"));
    BtnBLFY = button("BtnBLFY", QStringLiteral("输血不良反应单"));
    BtnJCPX = button("BtnJCPX", QStringLiteral("交叉配血报告单"));
    root->addWidget(group);
    BtnExit = new QPushButton(QStringLiteral("退出"));
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    root->addWidget(BtnExit);
    // A failed print is reported as such; the dialog stays for another try.
    const auto guarded = [](const std::function<void()>& print) {
        try {
            print();
        } catch (const std::exception& e) {
            ShowMessageDialog(QStringLiteral("打印失败"), QString::fromStdString(e.what()));
        }
    };
    // PrintRequestNo and ParamXK_SXJLDGSLB are read at the click, not when the dialog is built.
    connect(BtnSXJLD, &QPushButton::clicked, this,
            [guarded] { guarded([] { PrintTransfusionRecord(PrintRequestNo, 0, ParamXK_SXJLDGSLB); }); });
    connect(BtnBLFY, &QPushButton::clicked, this, [guarded] { guarded([] { PrintAdverseReactionReport(PrintRequestNo, 0); }); });
    // Mode "1" previews here, while flag 1 of the other two routines would print at once. It runs
    // without guarded because it shows its own errors.
    connect(BtnJCPX, &QPushButton::clicked, this,
            [] { PrintCrossMatchReport(PrintRequestNo, QStringLiteral("1"), QStringLiteral("1")); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::close);
}
