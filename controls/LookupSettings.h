#pragma once

#include <QString>

class QWidget;
class TLookupEdit;

// The user's lookup preferences ("XT_YHCS00" rows of the user), as the session keeps them;
// every value is text, as stored.
struct LookupPreferences {
    QString ImeName = QStringLiteral("王码五笔型");   // "HZSRF0": the Chinese input method
    QString LookupColumn = QStringLiteral("拼音码"); // "FZSRF0": "编码", "名称", "拼音码" or "五笔码"
    QString MatchMode = QStringLiteral("Y");          // "IPTDRT": "向后模糊匹配", "前后模糊匹配", "完全模糊匹配"
    QString RowCount = QStringLiteral("30");          // "RTNRUM": most rows a lookup returns
};

// Puts the preferences into one lookup edit (either twin): the searched column, the match
// direction, then the row count. Throws std::invalid_argument when RowCount is not a whole
// number (the column and direction are set by then; the edit keeps its own row limit).
void ApplyEditLookupSettings(TLookupEdit& edit, const LookupPreferences& prefs);
// The same, then empties the edit's text when nothing is chosen.
void ApplyLookupSettings(TLookupEdit& edit, const LookupPreferences& prefs);
// ApplyEditLookupSettings for every skinned lookup edit (TSkinInputEdit) under the form, from
// the last to the first; an edit that fails is skipped. Returns how many failed.
int ApplyLookupSettingsToForm(QWidget* form, const LookupPreferences& prefs);
