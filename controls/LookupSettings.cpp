/*
 * Carries the user's stored text preferences over to lookup edits, one edit at a time or all
 * skinned ones under a form. The form version counts exceptions instead of passing them on.
 */
#include "controls/LookupSettings.h"

#include "controls/SkinInputEdit.h"

#include <QWidget>
#include <stdexcept>

void ApplyEditLookupSettings(TLookupEdit& edit, const LookupPreferences& prefs)
{
    const QString& column = prefs.LookupColumn;
    // A column name that matches none of the four leaves the edit's current search column as it
    // is.
    if (column == QStringLiteral("五笔码"))
        edit.InputFieldIndex = svWBM;
    else if (column == QStringLiteral("编码"))
        edit.InputFieldIndex = svBM;
    else if (column == QStringLiteral("名称"))
        edit.InputFieldIndex = svMC;
    else if (column == QStringLiteral("拼音码"))
        edit.InputFieldIndex = svPYM;

    // Any other text, the default "Y" included, selects pvQHPP.
    if (prefs.MatchMode == QStringLiteral("完全模糊匹配"))
        edit.PPFX = pvWQPP;
    else if (prefs.MatchMode == QStringLiteral("向后模糊匹配"))
        edit.PPFX = pvXHPP;
    else
        edit.PPFX = pvQHPP;

    // An empty text keeps the edit's own limit, while one of blanks only is not a number and
    // throws.
    if (!prefs.RowCount.isEmpty()) {
        bool ok = false;
        const int rows = prefs.RowCount.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("'%1' 不是有效的整数").arg(prefs.RowCount.trimmed()).toStdString());
        edit.QueryOption.RecordNumber = rows;
    }
}

void ApplyLookupSettings(TLookupEdit& edit, const LookupPreferences& prefs)
{
    ApplyEditLookupSettings(edit, prefs);
    if (edit.ResultList.isEmpty())
        edit.clear();
}

int ApplyLookupSettingsToForm(QWidget* form, const LookupPreferences& prefs)
{
    if (!form)
        return 0;
    const QList<TSkinInputEdit*> edits = form->findChildren<TSkinInputEdit*>();
    int failed = 0;
    for (auto it = edits.crbegin(); it != edits.crend(); ++it) {
        try {
            ApplyEditLookupSettings(**it, prefs);
        } catch (const std::exception&) {
            // The failed edit keeps the column and match mode set before the throw.
            ++failed;
        }
    }
    return failed;
}
