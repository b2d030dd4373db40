/*
 * Turns the state of a filter bar into one SQL condition with bound values. ListFilterBar::read
 * copies the radio and all fields, and ListFilterCondition then uses only what the radio selects.
 * The result begins with " AND", so the caller's statement needs a WHERE clause already.
 */
#include "bloodbank/patients/ListFilter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

// Column names go into the SQL text unbound, so they must come from code, not from user input.
QString ListFilterCondition(const ListFilter& f, const ListFilterColumns& columns, db::Params* params) {
    // The parameter is named after the column without its table alias.
    const auto equal = [params](const QString& column, const QString& value) {
        // "z.ZYH000" becomes the placeholder ":ZYH000", since a dot cannot be part of a
        // placeholder name.
        const QString name = column.section(QLatin1Char('.'), -1);
        params->insert(name, value.trimmed());
        return QStringLiteral(" AND %1 = :%2").arg(column, name);
    };
    switch (f.radio) {
    case ListFilter::Radio::Class:
        return f.patientClass.trimmed().isEmpty() ? QString() : equal(columns.patientClass, f.patientClass);
    case ListFilter::Radio::Number:
        return f.number.trimmed().isEmpty() ? QString() : equal(columns.number, f.number);
    case ListFilter::Radio::Name:
        return f.name.trimmed().isEmpty() ? QString() : equal(columns.name, f.name);
    case ListFilter::Radio::Dates:
        params->insert(QStringLiteral("FROMDATE"), f.from.toString(QStringLiteral("yyyyMMdd")));
        params->insert(QStringLiteral("TODATE"), f.to.toString(QStringLiteral("yyyyMMdd")));
        return QStringLiteral(" AND %1 BETWEEN :FROMDATE AND :TODATE").arg(columns.date);
    case ListFilter::Radio::None:
        break;
    }
    return {};
}

void ListFilterBar::read(ListFilter* f) const {
    // The first checked radio in this order wins; with none checked, no condition is added.
    f->radio = byClass->isChecked()    ? ListFilter::Radio::Class
               : byNumber->isChecked() ? ListFilter::Radio::Number
               : byName->isChecked()   ? ListFilter::Radio::Name
               : byDates->isChecked()  ? ListFilter::Radio::Dates
                                       : ListFilter::Radio::None;
    f->patientClass = patientClass->currentText();
    f->number = number->text();
    f->name = name->text();
    f->from = from->date();
    f->to = to->date();
}
