/*
 * Declares the report-item form, which plugs its combo, query, code and name columns and extra
 * check into the shared dictionary form through overrides. Query simply forwards to QueryByReport,
 * and ReloadAfterSave answers false.
 */
#pragma once

#include "bloodbank/dictionaries/DictionaryMaintenance.h"

// "检验报告项目维护": the items of one blood-bank lab report (XK_JYBGXM).
class TFrmXK_JYBGXMWH : public DictionaryMaintenanceForm {
    Q_OBJECT
public:
    explicit TFrmXK_JYBGXMWH(QWidget* parent = nullptr);
    TSkinExpandComboBox* SEcmbJYBGD;
    void QueryByReport();

protected:
    void FillCombo() override;
    void Query() override { QueryByReport(); }
    QString CodeColumn() const override { return QStringLiteral("JYXMBH"); }
    QString NameColumn() const override { return QStringLiteral("JYXMMC"); }
    bool ExtraCheck(int* row, QString* message, int* column) const override;
    bool ReloadAfterSave() const override { return false; }
    QString PrintTitle() const override;
};
