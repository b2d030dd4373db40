#pragma once

#include <QString>

class QTableView;
class QWidget;

// The columns a user showed or hid in a grid, kept per user, department, system and window in
// XT_ZDYLXS. Database errors propagate.
void SaveGridColumnLayout(QTableView* grid, const QString& systemName, const QString& windowName);
// Shows or hides the columns of the window's grids as saved; a window without saved rows keeps
// its designed columns, and a saved column the grid no longer has is skipped.
void LoadGridColumnLayout(const QString& systemName, QWidget* window);
