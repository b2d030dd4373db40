/*
 * Fills a combo from two columns of a table while keeping its Values list in step with its items,
 * so that an item's index also finds its value.
 */
#include "bloodbank/patients/InitComBobox.h"

#include "app/DataModule.h"
#include "controls/ExpandComboBox.h"

void InitComBobox(TExpandComboBox* combo, const QString& table, const QString& condition, const QString& shownField,
                  const QString& valueField, int itemIndex, bool addBlank) {
    combo->clear();
    combo->setEditText(QString());
    combo->Values.clear();
    // The blank item needs a blank value as well, or later values would shift by one.
    if (addBlank) {
        combo->addItem(QString());
        combo->Values << QString();
    }
    QString sql = QStringLiteral("select distinct ") + shownField + QStringLiteral(", ") + valueField + QStringLiteral(" from ") + table;
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    try {
        QSqlQuery q = HisDB().exec(sql);
        while (q.next()) {
            combo->addItem(q.value(0).toString());
            combo->Values << q.value(1).toString();
        }
    } catch (const db::DbError& e) {
        // A failed query is only logged, and the combo keeps what it has so far.
        qWarning("%s", qPrintable(e.message()));
    }
    // An index outside the list selects nothing: with 3 items, 2 selects the last one and 3
    // becomes -1.
    combo->setCurrentIndex(itemIndex >= 0 && itemIndex < combo->count() ? itemIndex : -1);
}
