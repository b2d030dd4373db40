/*
 * Declares the general dictionary form, which supplies its combo, query and column names to the
 * shared dictionary form through overrides. Unlike the report-item form it asks for a reload after
 * saving and answers true to HonoursSystemRows.
 */
#pragma once

#include "bloodbank/dictionaries/DictionaryMaintenance.h"

// "通用字典维护": the rows of one type of the general dictionary BM_TYZD00.
class TFrmXK_TYZDWH : public DictionaryMaintenanceForm {
    Q_OBJECT
public:
    explicit TFrmXK_TYZDWH(QWidget* parent = nullptr);
    TSkinExpandComboBox* SCmbBoxZDLX;
    void QueryByType();

protected:
    void FillCombo() override;
    void Query() override { QueryByType(); }
    QString CodeColumn() const override { return QStringLiteral("BH0000"); }
    QString NameColumn() const override { return QStringLiteral("MC0000"); }
    bool ReloadAfterSave() const override { return true; }
    QString PrintTitle() const override;
    bool HonoursSystemRows() const override { return true; }
};
