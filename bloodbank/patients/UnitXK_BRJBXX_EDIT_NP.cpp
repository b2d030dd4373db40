/*
 * Hosts one lab-request page in a maximized window, closes the window when that page asks to exit,
 * and calls the page's PageShow the first time the form is shown.
 */
#include "bloodbank/patients/UnitXK_BRJBXX_EDIT_NP.h"

#include "bloodbank/patients/LabRequestPage.h"

#include <QVBoxLayout>

TFrmXK_BRJBXX_EDIT_NP::TFrmXK_BRJBXX_EDIT_NP(QWidget* parent) : TfrmOperateModel(parent) {
    setObjectName(QStringLiteral("frmXK_BRJBXX_EDIT_NP"));
    setWindowTitle(QStringLiteral("增加修改"));
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    TabSheet2 = new TLabRequestPage(LabRequestWindow::RequestWindow, this);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    layout->addWidget(TabSheet2);
    connect(TabSheet2, &TLabRequestPage::exitRequested, this, &QWidget::close);
}

void TFrmXK_BRJBXX_EDIT_NP::FormShow() {
    TfrmOperateModel::FormShow();
    // Later FormShow calls stop here, so PageShow runs once per window.
    if (m_shown)
        return;
    m_shown = true;
    TabSheet2->PageShow();
}
