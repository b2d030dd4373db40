#pragma once

#include <QString>

class TExpandComboBox;

// Fills a value combo from the distinct pairs of a shown column and a value column of a table
// or view, under an optional condition: an optional empty first item, then one item per row;
// selects itemIndex when it is not negative. Table, columns and condition are texts of the
// program, never typed input. A missing table leaves the combo with its blank item only.
void InitComBobox(TExpandComboBox* combo, const QString& table, const QString& condition, const QString& shownField,
                  const QString& valueField, int itemIndex, bool addBlank);
