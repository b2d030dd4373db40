#include "reports/QueryGridTools.h"

#include "app/TFrmQueryModel2.h"
#include "controls/DBgridEhAgentUnit.h"
#include "controls/DbGridEhFilter.h"
#include "reports/UnitPrintGrid.h"

#include <QTableView>

namespace {

// A window's tool of that name, made when first asked for and freed with the window.
template <class T> T* GridTool(TFrmQueryModel2* form, const char* name) {
    T* tool = form->findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (!tool) {
        tool = new T(form);
        tool->setObjectName(QLatin1String(name));
    }
    return tool;
}

// The window's column chooser over its grid; a grid that had no columns yet when the chooser
// was made is read again.
TSkinDBgridEhAgent* ColumnChooser(TFrmQueryModel2* form, QTableView* grid) {
    auto* agent = GridTool<TSkinDBgridEhAgent>(form, "SkinDBgridEhAgent1");
    if (agent->Source != grid || agent->snapshot().isEmpty()) {
        agent->Source = grid;
        agent->AgentCreate();
    }
    return agent;
}

} // namespace

void InstallQueryGridTools() {
    QueryGridHooks& hooks = QueryModelGridHooks();
    hooks.filterExecute = [](TFrmQueryModel2* form, QTableView* grid) {
        auto* filter = GridTool<TDbGridEhFilter>(form, "DbGridEhFilter1");
        filter->DbGridEh = grid;
        filter->Execute();
    };
    hooks.clearFilter = [](TFrmQueryModel2* form, QTableView* grid) {
        auto* filter = GridTool<TDbGridEhFilter>(form, "DbGridEhFilter1");
        filter->DbGridEh = grid;
        filter->ClearFilter();
    };
    hooks.gridSet = [](TFrmQueryModel2* form, QTableView* grid) { ColumnChooser(form, grid); };
    hooks.showColumnChooser = [](TFrmQueryModel2* form, QTableView* grid) { ColumnChooser(form, grid)->AgentShow(); };
    hooks.printGrid = [](TFrmQueryModel2* form, QTableView* grid) {
        PrintGrid(grid, form->windowTitle(), QString(), QString());
    };
}
