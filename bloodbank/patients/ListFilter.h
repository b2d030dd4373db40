#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

// The filter bar of the patient and request lists: one radio chooses the criterion, the
// patient class, the number, the name or the date range; a chosen text criterion left empty
// adds nothing.
struct ListFilter {
    enum class Radio { None, Class, Number, Name, Dates };
    Radio radio = Radio::None;
    QString patientClass;
    QString number;
    QString name;
    QDate from;
    QDate to;
};

// The chosen criterion as " AND ..." on the given columns, its values bound into params;
// empty when none applies.
struct ListFilterColumns {
    QString patientClass;
    QString number;
    QString name;
    QString date; // "YYYYMMDD" texts, both ends included
};
QString ListFilterCondition(const ListFilter& f, const ListFilterColumns& columns, db::Params* params);

// The bar's controls, read into a filter.
struct ListFilterBar {
    QRadioButton* byClass;
    QComboBox* patientClass;
    QRadioButton* byNumber;
    QLineEdit* number;
    QRadioButton* byName;
    QLineEdit* name;
    QRadioButton* byDates;
    QDateEdit* from;
    QDateEdit* to;
    void read(ListFilter* f) const;
};
