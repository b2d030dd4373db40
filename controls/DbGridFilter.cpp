/*
 * Runs a request built from the current cell through the condition dialog into the plain filter
 * list, which ClearFilter empties for the same grid.
 */
#include "controls/DbGridFilter.h"

#include "controls/ControlMessages.h"

#include <QTableView>

TFrmLookFor::TFrmLookFor(FilterRequest& request, QWidget* parent) : FilterConditionDialog(request, false, parent)
{
    setObjectName(QStringLiteral("FrmLookFor"));
    resize(304, 169);
}

void TDbGridFilter::Execute()
{
    FilterRequest request = FilterRequestForCurrentCell(Dbgrid, false, false);
    if (request.kind == FilterKind::None)
        return;
    TFrmLookFor dialog(request, Dbgrid ? Dbgrid->window() : nullptr);
    RunControlDialog(dialog);
    // Reached after Cancel too; the request then carries the dialog's "giveupFlag".
    AddGridCondition(GridFilterList::plain(), Dbgrid, request);
}

void TDbGridFilter::ClearFilter()
{
    ClearGridConditions(GridFilterList::plain(), Dbgrid);
}
