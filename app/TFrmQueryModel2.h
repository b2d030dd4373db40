#pragma once

#include "app/TfrmRootModel.h"

#include <functional>

class QFrame;
class QSplitter;
class QTableView;
class QToolBar;
class QToolButton;

class TFrmQueryModel2;

// What the query tool bar does with the window's grid. The grid filter and the column chooser
// fill filter/clearFilter/showColumnChooser; grid printing (a library above this one) fills
// printGrid from main.cpp. An empty hook does nothing.
struct QueryGridHooks {
    std::function<void(TFrmQueryModel2* form, QTableView* grid)> filterExecute;
    std::function<void(TFrmQueryModel2* form, QTableView* grid)> clearFilter;
    std::function<void(TFrmQueryModel2* form, QTableView* grid)> showColumnChooser;
    // The grid has been handed to the window: its column chooser is made now.
    std::function<void(TFrmQueryModel2* form, QTableView* grid)> gridSet;
    std::function<void(TFrmQueryModel2* form, QTableView* grid)> printGrid;
    // Called when a window is freed, so that a hook can let go of what it keeps for the window.
    std::function<void(TFrmQueryModel2* form)> formClosed;
};
QueryGridHooks& QueryModelGridHooks();

// The query child window with a ready tool bar: query (the derived window's), filter, column
// choice, refresh (clears the filter), print, exit and a navigator over the grid's rows. The
// derived window puts its query fields into pnl2 and its grid into pnl3 and hands the grid to
// SetQueryGrid.
class TFrmQueryModel2 : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TFrmQueryModel2(QWidget* parent = nullptr);
    ~TFrmQueryModel2() override;

    // The grid that the tool bar works on (DataSource1's grid).
    void SetQueryGrid(QTableView* grid);
    QTableView* QueryGrid() const { return m_grid; }

    QToolBar* TB = nullptr;
    QToolButton* BtnQuery = nullptr;
    QToolButton* BtnFilter = nullptr;
    QToolButton* BtnOption = nullptr;
    QToolButton* BtnRefresh = nullptr;
    QToolButton* BtnPrint = nullptr;
    QToolButton* btnOther = nullptr;
    QToolButton* btn1 = nullptr;
    QToolButton* BtnExit = nullptr;
    QToolButton* BtnFirst = nullptr;
    QToolButton* BtnPrior = nullptr;
    QToolButton* BtnNext = nullptr;
    QToolButton* BtnLast = nullptr;
    QFrame* pnl1 = nullptr;
    QSplitter* splitter = nullptr;
    QFrame* pnl2 = nullptr;
    QFrame* pnl3 = nullptr;

public slots:
    void BtnFilterClick();
    void BtnRefreshClick();
    void BtnOptionClick();
    void BtnPrintClick();
    void BtnExitClick();

private:
    void moveToRow(int which);
    QTableView* m_grid = nullptr;
};
