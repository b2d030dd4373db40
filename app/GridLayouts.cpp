/*
 * Keeps the hidden or shown state of grid columns in XT_ZDYLXS, one row per model column, and puts
 * it back on a window's grids. Saving replaces the rows of one grid inside a transaction; loading
 * reads the stored grid names and looks up the views with those object names. The window name
 * given when saving has to match the window's object name, since loading searches by the latter.
 * Grids need their models and columns before loading, or no saved position is in range.
 */
#include "app/GridLayouts.h"

#include "app/DataModule.h"
#include "app/Globals.h"

#include <QAbstractItemModel>
#include <QTableView>

void SaveGridColumnLayout(QTableView* grid, const QString& systemName, const QString& windowName) {
    if (!grid)
        return;
    const db::Params key{{QStringLiteral("YGBH00"), LoginUserId},
                         {QStringLiteral("BMBH00"), LoginDeptId},
                         {QStringLiteral("DLXTMC"), systemName.trimmed()},
                         {QStringLiteral("CTMC00"), windowName.trimmed()},
                         {QStringLiteral("DBGRIN"), grid->objectName().trimmed()}};
    try {
        ExecGeneralSQL(QStringLiteral("delete from XT_ZDYLXS where YGBH00 = :YGBH00 and BMBH00 = :BMBH00 "
                                      "and DLXTMC = :DLXTMC and CTMC00 = :CTMC00 and DBGRIN = :DBGRIN"),
                       key);
        // A grid without a model counts as zero columns: its old rows are still deleted and the
        // deletion is committed.
        const int columns = grid->model() ? grid->model()->columnCount() : 0;
        for (int i = 0; i < columns; ++i) {
            db::Params row = key;
            // The position is the model's column index, which isColumnHidden also takes, so
            // columns dragged to another place keep their number.
            row.insert(QStringLiteral("LS0000"), i);
            row.insert(QStringLiteral("SFXS00"), grid->isColumnHidden(i) ? QStringLiteral("N") : QStringLiteral("Y"));
            ExecGeneralSQL(QStringLiteral("insert into XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000, SFXS00) "
                                          "values (:YGBH00, :BMBH00, :DLXTMC, :CTMC00, :DBGRIN, :LS0000, :SFXS00)"),
                           row);
        }
        ExecGeneralSQL(QStringLiteral("Commit"));
    } catch (...) {
        // An error from the rollback is swallowed here so that the throw below passes on the error
        // that stopped the save.
        try {
            ExecGeneralSQL(QStringLiteral("Rollback"));
        } catch (...) {
        }
        throw;
    }
    ExecGeneralSQL(QStringLiteral("Rollback"));
}

void LoadGridColumnLayout(const QString& systemName, QWidget* window) {
    if (!window)
        return;
    db::Connection& c = HisDB();
    const db::Params key{{QStringLiteral("YGBH00"), LoginUserId},
                         {QStringLiteral("BMBH00"), LoginDeptId},
                         {QStringLiteral("DLXTMC"), systemName.trimmed()},
                         {QStringLiteral("CTMC00"), window->objectName().trimmed()}};
    const QString where = QStringLiteral("where YGBH00 = :YGBH00 and BMBH00 = :BMBH00 and DLXTMC = :DLXTMC "
                                         "and CTMC00 = :CTMC00");
    QSqlQuery grids = c.exec(QStringLiteral("select distinct DBGRIN from XT_ZDYLXS ") + where, key);
    QStringList names;
    while (grids.next())
        names << grids.value(0).toString();
    for (const QString& name : names) {
        db::Params p = key;
        p.insert(QStringLiteral("DBGRIN"), name);
        const QList<QVariantMap> rows = c.rows(
            QStringLiteral("select LS0000, SFXS00 from XT_ZDYLXS ") + where +
                QStringLiteral(" and DBGRIN = :DBGRIN order by LS0000"),
            p);
        const QList<QTableView*> views = window->findChildren<QTableView*>(name, Qt::FindChildrenRecursively);
        for (QTableView* grid : views) {
            const int columns = grid->model() ? grid->model()->columnCount() : 0;
            for (const QVariantMap& r : rows) {
                const int pos = r.value(QStringLiteral("LS0000")).toInt();
                // With 5 columns the positions 0 to 4 are applied and a saved 5 is skipped.
                if (pos < 0 || pos >= columns)
                    continue;
                grid->setColumnHidden(pos, r.value(QStringLiteral("SFXS00")).toString() == QLatin1String("N"));
            }
        }
    }
}
