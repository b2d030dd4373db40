#pragma once

#include <QList>

class QTableView;

// Keeps a grid's columns within its width. The widths given are the widths wanted for the
// columns in their order (hidden columns keep theirs); while the grid is narrower than their
// sum, each shown column is narrowed in proportion, never below the width of its title, so that
// no column hides behind a horizontal scroll bar. The grid follows its own resizes.
void FitColumnsToView(QTableView* view, const QList<int>& widths);
// The fit once more (after columns were shown or hidden).
void RefitColumns(QTableView* view);
