#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

// The session's parameters: the server's date, the system's version, the user's lookup
// preferences and one value per system parameter of XT_XTCS00, loaded once after login by
// InitSessionParameters. A key without a row keeps its built-in default.

// The server's date and time at login; query windows take it as today.
extern QDateTime ServerDate;
// XTBB00 of the system's XT_YYXT00 row; initially "3.1".
extern QString SystemVersion;

// The user's lookup preferences (XT_YHCS00), all texts.
struct TUser {
    QString ImeName = QStringLiteral("王码五笔型"); // "HZSRF0"
    QString LookupColumn = QStringLiteral("拼音码"); // "FZSRF0": "编码", "名称", "拼音码" or "五笔码"
    QString MatchMode = QStringLiteral("Y");        // "IPTDRT": "向后模糊匹配", "前后模糊匹配", "完全模糊匹配"
    QString RowCount = QStringLiteral("30");        // "RTNRUM"
};
extern TUser CurUser;

// System parameters, named "Param" + the key of XT_XTCS00.
extern int ParamYJ_XMYXTS;
extern QString ParamYJ_XMCXZJTF;
extern QString ParamXK_KCCXZTSZ;
extern QString ParamXK_SFSXDXXFJF;
extern int ParamXK_SXSQBGDJ;
extern QString ParamXK_SFZDJYJG;
extern QString ParamXK_SFXSCXR0;
extern QString ParamXK_XYRKSFDR;
extern QString ParamXK_SQDKJCPXZT;
extern QString ParamXK_BXSQDKDKS;
extern QString ParamXK_BXSQDFWKS;
extern QString ParamXK_SFXSBXAN;
extern QString ParamXK_YJDZXBZ;
extern QString ParamXK_XXJDPRINT;
extern QString ParamXK_JCPXMFPP;
extern QString ParamXK_SXJLDGSLB;
extern QString ParamXK_FXQXRSFKK;
extern QString ParamXK_XXFJZSFKK;
extern QString ParamXK_XXJYZSFMR;
extern QString ParamXK_SFZJZXXM;
extern QString ParamXK_XXMRBRXX;
extern QString ParamXK_JCPXFF1MC;
extern QString ParamXK_JCPXFF1ZG;
extern QString ParamXK_JCPXFF1CG;
extern QString ParamXK_RKDDRGE;
extern QString ParamXK_SFZJCJHQS;
extern QString ParamXK_JCPXFF2MC;
extern QString ParamXK_JCPXFF2ZG;
extern QString ParamXK_JCPXFF2CG;
extern QString ParamXK_SFMRTXM00;
extern QString ParamXK_RKSFMRXYPZ;
extern int ParamXK_XYYXQTSTS;
extern QString ParamXK_SFDYJCPXBGD;
extern QString ParamXK_SXJLDSFDYLC;
extern QString ParamXK_XXSFYXXG;
extern QString ParamXK_JCPXSFYXXXWK;
extern QString ParamXK_XYRKDRLJ;
extern QString ParamXK_FXSFSCSXSQ;
extern QString ParamXK_JCPXSFYCXD;
extern QString ParamXK_SFXSZXBXGN;
extern QString ParamXK_XXJDZLXM;
extern QString ParamXK_TXXZGZXD;
extern QString ParamXK_RHDYXSFTS;
extern QString ParamXK_JCPXSFZXSSXSQD;
extern QString ParamXK_JCPXSFPDSXCF;
extern QString ParamXK_JCPXSFTXXYSY;
extern QString ParamXK_SXSQSFZJJSGN;
extern QString ParamXK_SFDYBLFYHBD;
extern QString ParamBQ_YZLL_XSSJYE;
extern int ParamXK_CXRQMRTQTS;
extern QString ParamXK_SXJLSFXSFXDH;
extern QString ParamXK_FXSFXYYZXDBH;

// How a stored VALUE0 becomes a parameter's value.
enum class ParamConversion {
    AsStored,       // unchanged
    Trimmed,        // leading and trailing blanks removed
    TrimmedUpper,   // trimmed and upper-cased
    Integer,        // a whole number (blanks around it allowed)
    FirstCharacter, // the first character of the trimmed, upper-cased text
};

struct SessionParameterInfo {
    QString key;
    ParamConversion conversion;
};
// Every system parameter that the session loads, in the order of the table.
QList<SessionParameterInfo> SessionParameterTable();
// The current value of a parameter (QString or int); invalid for an unknown key.
QVariant SessionParameterValue(const QString& key);
// A stored value turned into a parameter's value; ok is false when it cannot be, and then the
// result is invalid. An empty text has no first character and cannot be turned.
QVariant ConvertParameterValue(ParamConversion conversion, const QString& stored, bool* ok);

// Every parameter, CurUser, ServerDate and SystemVersion back to their built-in defaults.
void ResetSessionParameters();

// Checks the database's own triggers of the blood bank, then loads the server date, the user's
// lookup preferences, the system's version and the system parameters. A stored value that cannot
// be converted keeps its default and is named in one warning after loading; the rest loads.
// Broken triggers show the error dialog and ask the program to end (TerminateRequested).
void InitSessionParameters();
// True once the trigger check asked the program to end.
bool TerminateRequested();
void ClearTerminateRequest();

// The lookup preferences of CurUser for one lookup edit.
struct LookupPreference {
    // "svWBM", "svBM", "svMC", "svPYM", or empty to leave the edit's column.
    QString inputField;
    // "pvWQPP", "pvXHPP" or "pvQHPP".
    QString matchMode;
    // The row limit when RowCount is not empty; rowCountValid is false when it is not a whole
    // number (the edit then keeps its own limit).
    bool hasRowCount = false;
    bool rowCountValid = false;
    int rowCount = 0;
};
LookupPreference LookupPreferenceOf(const TUser& user);

// The lookup edits (TSkinInputEdit) of a form, in creation order.
QList<QWidget*> LookupEditsOf(QWidget* form);
// Puts CurUser's preferences into one lookup edit: the column and the match direction first,
// then the row limit; a row count that is not a whole number throws after the first two.
void ApplyEditLookupSettings(QWidget* edit);
// The same, then empties the edit's text when it holds no chosen row.
void ApplyLookupSettings(QWidget* edit);
