#pragma once

#include "controls/DbGridEhFilterDlg.h"

#include <QObject>
#include <QPointer>

class QTableView;

// The condition dialog of the plain grid filter: Enter in the text box moves on instead of
// confirming.
class TFrmLookFor : public FilterConditionDialog {
    Q_OBJECT
public:
    TFrmLookFor(FilterRequest& request, QWidget* parent = nullptr);
};

// The filter of a plain grid: the twin of TDbGridEhFilter without a description, for which a
// time of day alone and raw bytes are no filterable values. Its conditions are its own.
class TDbGridFilter : public QObject {
    Q_OBJECT
public:
    explicit TDbGridFilter(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<QTableView> Dbgrid;

    void Execute();
    void ClearFilter();
};
