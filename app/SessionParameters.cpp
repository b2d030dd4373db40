/*
 * Fills the global variables a login session works with and hands them out by key. One table ties
 * a system parameter's key to its variable, conversion and default; resetting, loading and lookup
 * by key all walk that table. InitSessionParameters needs LoginUserId to be set first: it checks
 * the triggers, reads the server date, the user's preferences and the version, then lays down the
 * defaults before stored rows overwrite them. A trigger problem shows a dialog and sets a flag,
 * read through TerminateRequested, while the loading goes on.
 */
#include "app/SessionParameters.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "app/MessageService.h"
#include "platform/db/ServerClock.h"
#include "platform/db/TriggerStates.h"

#include <QLoggingCategory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcParams, "xk.params")

QDateTime ServerDate;
QString SystemVersion = QStringLiteral("3.1");
TUser CurUser;

// The text parameters start as null strings, not at their defaults: ParamXK_SFXSCXR0 becomes "Y"
// only when ResetSessionParameters or InitSessionParameters copies it from the table. A new
// variable therefore needs a row in paramDefs as well, or neither function touches it.
int ParamYJ_XMYXTS = 0;
QString ParamYJ_XMCXZJTF;
QString ParamXK_KCCXZTSZ;
QString ParamXK_SFSXDXXFJF;
int ParamXK_SXSQBGDJ = 0;
QString ParamXK_SFZDJYJG;
QString ParamXK_SFXSCXR0;
QString ParamXK_XYRKSFDR;
QString ParamXK_SQDKJCPXZT;
QString ParamXK_BXSQDKDKS;
QString ParamXK_BXSQDFWKS;
QString ParamXK_SFXSBXAN;
QString ParamXK_YJDZXBZ;
QString ParamXK_XXJDPRINT;
QString ParamXK_JCPXMFPP;
QString ParamXK_SXJLDGSLB;
QString ParamXK_FXQXRSFKK;
QString ParamXK_XXFJZSFKK;
QString ParamXK_XXJYZSFMR;
QString ParamXK_SFZJZXXM;
QString ParamXK_XXMRBRXX;
QString ParamXK_JCPXFF1MC;
QString ParamXK_JCPXFF1ZG;
QString ParamXK_JCPXFF1CG;
QString ParamXK_RKDDRGE;
QString ParamXK_SFZJCJHQS;
QString ParamXK_JCPXFF2MC;
QString ParamXK_JCPXFF2ZG;
QString ParamXK_JCPXFF2CG;
QString ParamXK_SFMRTXM00;
QString ParamXK_RKSFMRXYPZ;
int ParamXK_XYYXQTSTS = 0;
QString ParamXK_SFDYJCPXBGD;
QString ParamXK_SXJLDSFDYLC;
QString ParamXK_XXSFYXXG;
QString ParamXK_JCPXSFYXXXWK;
QString ParamXK_XYRKDRLJ;
QString ParamXK_FXSFSCSXSQ;
QString ParamXK_JCPXSFYCXD;
QString ParamXK_SFXSZXBXGN;
QString ParamXK_XXJDZLXM;
QString ParamXK_TXXZGZXD;
QString ParamXK_RHDYXSFTS;
QString ParamXK_JCPXSFZXSSXSQD;
QString ParamXK_JCPXSFPDSXCF;
QString ParamXK_JCPXSFTXXYSY;
QString ParamXK_SXSQSFZJJSGN;
QString ParamXK_SFDYBLFYHBD;
QString ParamBQ_YZLL_XSSJYE;
int ParamXK_CXRQMRTQTS = 0;
QString ParamXK_SXJLSFXSFXDH;
QString ParamXK_FXSFXYYZXDBH;

namespace {

// Set by checkTriggers and cleared by ClearTerminateRequest alone; ResetSessionParameters leaves
// it as it is, so a request to end survives a reset.
bool g_terminateRequested = false;

// A row points at exactly one variable: number for the Integer conversion, text for the other
// conversions, with the unused pointer null. The code tests number first and otherwise
// dereferences text unchecked, so a row must never have both null.
struct ParamDef {
    const char* key;
    ParamConversion conversion;
    QString* text;
    int* number;
    // Copied into the variable without conversion, so the default of a TrimmedUpper row must
    // already be written trimmed and in upper case.
    QString textDefault;
    int numberDefault;
};

// The table of every system parameter: key, conversion, value and default.
QList<ParamDef> paramDefs() {
    // Building the list at each call lets the XK_XYRKDRLJ row take ExePath as it stands at that
    // moment; a table built once could keep the value from before ExePath was set.
    return {
    {"YJ_XMYXTS", ParamConversion::Integer, nullptr, &ParamYJ_XMYXTS, QString(), 0},
    {"YJ_XMCXZJTF", ParamConversion::FirstCharacter, &ParamYJ_XMCXZJTF, nullptr, QStringLiteral("N"), 0},
    {"XK_KCCXZTSZ", ParamConversion::AsStored, &ParamXK_KCCXZTSZ, nullptr, QStringLiteral("N"), 0},
    {"XK_SFSXDXXFJF", ParamConversion::TrimmedUpper, &ParamXK_SFSXDXXFJF, nullptr, QStringLiteral("N"), 0},
    {"XK_SXSQBGDJ", ParamConversion::Integer, nullptr, &ParamXK_SXSQBGDJ, QString(), 0},
    {"XK_SFZDJYJG", ParamConversion::TrimmedUpper, &ParamXK_SFZDJYJG, nullptr, QStringLiteral("N"), 0},
    {"XK_SFXSCXR0", ParamConversion::TrimmedUpper, &ParamXK_SFXSCXR0, nullptr, QStringLiteral("Y"), 0},
    {"XK_XYRKSFDR", ParamConversion::TrimmedUpper, &ParamXK_XYRKSFDR, nullptr, QStringLiteral("N"), 0},
    {"XK_SQDKJCPXZT", ParamConversion::TrimmedUpper, &ParamXK_SQDKJCPXZT, nullptr, QStringLiteral("0"), 0},
    {"XK_BXSQDKDKS", ParamConversion::TrimmedUpper, &ParamXK_BXSQDKDKS, nullptr, QStringLiteral("0"), 0},
    {"XK_BXSQDFWKS", ParamConversion::TrimmedUpper, &ParamXK_BXSQDFWKS, nullptr, QStringLiteral("0"), 0},
    {"XK_SFXSBXAN", ParamConversion::TrimmedUpper, &ParamXK_SFXSBXAN, nullptr, QStringLiteral("0"), 0},
    {"XK_YJDZXBZ", ParamConversion::TrimmedUpper, &ParamXK_YJDZXBZ, nullptr, QStringLiteral("0"), 0},
    {"XK_XXJDPRINT", ParamConversion::TrimmedUpper, &ParamXK_XXJDPRINT, nullptr, QStringLiteral("0"), 0},
    {"XK_JCPXMFPP", ParamConversion::TrimmedUpper, &ParamXK_JCPXMFPP, nullptr, QStringLiteral("Y"), 0},
    {"XK_SXJLDGSLB", ParamConversion::TrimmedUpper, &ParamXK_SXJLDGSLB, nullptr, QStringLiteral("0"), 0},
    {"XK_FXQXRSFKK", ParamConversion::TrimmedUpper, &ParamXK_FXQXRSFKK, nullptr, QStringLiteral("N"), 0},
    {"XK_XXFJZSFKK", ParamConversion::TrimmedUpper, &ParamXK_XXFJZSFKK, nullptr, QStringLiteral("N"), 0},
    {"XK_XXJYZSFMR", ParamConversion::TrimmedUpper, &ParamXK_XXJYZSFMR, nullptr, QStringLiteral("N"), 0},
    {"XK_SFZJZXXM", ParamConversion::TrimmedUpper, &ParamXK_SFZJZXXM, nullptr, QStringLiteral("N"), 0},
    {"XK_XXMRBRXX", ParamConversion::TrimmedUpper, &ParamXK_XXMRBRXX, nullptr, QStringLiteral("N"), 0},
    {"XK_JCPXFF1MC", ParamConversion::Trimmed, &ParamXK_JCPXFF1MC, nullptr, QString(), 0},
    {"XK_JCPXFF1ZG", ParamConversion::Trimmed, &ParamXK_JCPXFF1ZG, nullptr, QString(), 0},
    {"XK_JCPXFF1CG", ParamConversion::Trimmed, &ParamXK_JCPXFF1CG, nullptr, QString(), 0},
    {"XK_RKDDRGE", ParamConversion::Trimmed, &ParamXK_RKDDRGE, nullptr, QStringLiteral("0"), 0},
    {"XK_SFZJCJHQS", ParamConversion::Trimmed, &ParamXK_SFZJCJHQS, nullptr, QStringLiteral("N"), 0},
    {"XK_JCPXFF2MC", ParamConversion::Trimmed, &ParamXK_JCPXFF2MC, nullptr, QString(), 0},
    {"XK_JCPXFF2ZG", ParamConversion::Trimmed, &ParamXK_JCPXFF2ZG, nullptr, QString(), 0},
    {"XK_JCPXFF2CG", ParamConversion::Trimmed, &ParamXK_JCPXFF2CG, nullptr, QString(), 0},
    {"XK_SFMRTXM00", ParamConversion::Trimmed, &ParamXK_SFMRTXM00, nullptr, QStringLiteral("N"), 0},
    {"XK_RKSFMRXYPZ", ParamConversion::Trimmed, &ParamXK_RKSFMRXYPZ, nullptr, QStringLiteral("N"), 0},
    {"XK_XYYXQTSTS", ParamConversion::Integer, nullptr, &ParamXK_XYYXQTSTS, QString(), 0},
    {"XK_SFDYJCPXBGD", ParamConversion::AsStored, &ParamXK_SFDYJCPXBGD, nullptr, QStringLiteral("N"), 0},
    {"XK_SXJLDSFDYLC", ParamConversion::AsStored, &ParamXK_SXJLDSFDYLC, nullptr, QStringLiteral("N"), 0},
    {"XK_XXSFYXXG", ParamConversion::AsStored, &ParamXK_XXSFYXXG, nullptr, QStringLiteral("N"), 0},
    {"XK_JCPXSFYXXXWK", ParamConversion::AsStored, &ParamXK_JCPXSFYXXXWK, nullptr, QStringLiteral("Y"), 0},
    {"XK_XYRKDRLJ", ParamConversion::AsStored, &ParamXK_XYRKDRLJ, nullptr, ExePath, 0},
    {"XK_FXSFSCSXSQ", ParamConversion::AsStored, &ParamXK_FXSFSCSXSQ, nullptr, QStringLiteral("N"), 0},
    {"XK_JCPXSFYCXD", ParamConversion::AsStored, &ParamXK_JCPXSFYCXD, nullptr, QStringLiteral("N"), 0},
    {"XK_SFXSZXBXGN", ParamConversion::AsStored, &ParamXK_SFXSZXBXGN, nullptr, QStringLiteral("N"), 0},
    {"XK_XXJDZLXM", ParamConversion::AsStored, &ParamXK_XXJDZLXM, nullptr, QString(), 0},
    {"XK_TXXZGZXD", ParamConversion::AsStored, &ParamXK_TXXZGZXD, nullptr, QStringLiteral("N"), 0},
    {"XK_RHDYXSFTS", ParamConversion::AsStored, &ParamXK_RHDYXSFTS, nullptr, QStringLiteral("N"), 0},
    {"XK_JCPXSFZXSSXSQD", ParamConversion::AsStored, &ParamXK_JCPXSFZXSSXSQD, nullptr, QStringLiteral("N"), 0},
    {"XK_JCPXSFPDSXCF", ParamConversion::AsStored, &ParamXK_JCPXSFPDSXCF, nullptr, QStringLiteral("N"), 0},
    {"XK_JCPXSFTXXYSY", ParamConversion::AsStored, &ParamXK_JCPXSFTXXYSY, nullptr, QStringLiteral("N"), 0},
    {"XK_SXSQSFZJJSGN", ParamConversion::AsStored, &ParamXK_SXSQSFZJJSGN, nullptr, QStringLiteral("N"), 0},
    {"XK_SFDYBLFYHBD", ParamConversion::AsStored, &ParamXK_SFDYBLFYHBD, nullptr, QStringLiteral("Y"), 0},
    {"BQ_YZLL_XSSJYE", ParamConversion::AsStored, &ParamBQ_YZLL_XSSJYE, nullptr, QStringLiteral("0"), 0},
    {"XK_CXRQMRTQTS", ParamConversion::Integer, nullptr, &ParamXK_CXRQMRTQTS, QString(), 0},
    {"XK_SXJLSFXSFXDH", ParamConversion::AsStored, &ParamXK_SXJLSFXSFXDH, nullptr, QStringLiteral("N"), 0},
    {"XK_FXSFXYYZXDBH", ParamConversion::AsStored, &ParamXK_FXSFXYYZXDBH, nullptr, QStringLiteral("N"), 0},
    };
}

// The result points into defs, so the caller must keep that list alive while using it; passing a
// temporary paramDefs() would leave the pointer dangling. The comparison is exact and
// case-sensitive, and null means the key has no row.
const ParamDef* findDef(const QList<ParamDef>& defs, const QString& key) {
    for (const ParamDef& d : defs)
        if (QLatin1String(d.key) == key)
            return &d;
    return nullptr;
}

// Builds the inside of the SQL "in (...)" list, such as 'YJ_XMYXTS','YJ_XMCXZJTF'. Nothing is
// escaped, so a key in the table must not contain an apostrophe.
QString keyList(const QList<ParamDef>& defs) {
    QStringList keys;
    for (const ParamDef& d : defs)
        keys << QLatin1Char('\'') + QLatin1String(d.key) + QLatin1Char('\'');
    return keys.join(QLatin1Char(','));
}

// Broken triggers and disabled ones are each said in a dialog of their own; either ends the
// program after the main window's first showing.
void checkTriggers(db::Connection& c) {
    QStringList enabled, broken, disabled;
    for (const QString& pattern : {QStringLiteral("TR_XK_%"), QStringLiteral("TR_BM_%")}) {
        c.dialect().triggerStates(c, pattern, &enabled, &broken);
        disabled += db::DisabledTriggers(c, pattern);
    }
    // Finding no trigger at all is only logged: no dialog appears and no end is requested. The
    // enabled list is collected for this test alone.
    if (enabled.isEmpty() && broken.isEmpty() && disabled.isEmpty())
        qCWarning(lcParams) << "no blood-bank trigger (TR_XK_%, TR_BM_%) found in the database";
    // An empty list returns before the dialog and the flag, so both lists can be passed without a
    // test at the call.
    const auto report = [](const QStringList& triggers, const QString& detail) {
        if (triggers.isEmpty())
            return;
        // Two spaces go before each name: TR_XK_A and TR_XK_B give the detail text, then "
        // TR_XK_A  TR_XK_B" and a full stop.
        QString names;
        for (const QString& n : triggers)
            names += QStringLiteral("  ") + n.trimmed();
        ShowMessageDialog(QStringLiteral("错误"), QStringLiteral("系统错误,请与系统管理员联系."), detail + names + QLatin1Char('.'));
        g_terminateRequested = true;
    };
    report(broken, QStringLiteral("系统如下触发器失效:"));
    report(disabled, QStringLiteral("系统如下触发器被禁用:"));
}

} // namespace

QList<SessionParameterInfo> SessionParameterTable() {
    QList<SessionParameterInfo> list;
    for (const ParamDef& d : paramDefs())
        list.append({QLatin1String(d.key), d.conversion});
    return list;
}

QVariant SessionParameterValue(const QString& key) {
    // Held in a named list because d points into it until the value is copied into the result.
    const QList<ParamDef> defs = paramDefs();
    const ParamDef* d = findDef(defs, key);
    if (!d)
        return {};
    return d->number ? QVariant(*d->number) : QVariant(*d->text);
}

// ok is written without a null check, so the caller must pass a real bool. A failure returns an
// invalid QVariant, which keeps it distinct from a stored 0 or an empty text.
QVariant ConvertParameterValue(ParamConversion conversion, const QString& stored, bool* ok) {
    *ok = true;
    switch (conversion) {
    case ParamConversion::AsStored:
        return stored;
    case ParamConversion::Trimmed:
        return stored.trimmed();
    case ParamConversion::TrimmedUpper:
        return stored.trimmed().toUpper();
    case ParamConversion::Integer: {
        // toInt reads decimal and also fails on empty text, fractions and values outside the int
        // range: " 30 " gives 30, while "3.5" and "" give an invalid result.
        const int v = stored.trimmed().toInt(ok);
        return *ok ? QVariant(v) : QVariant();
    }
    case ParamConversion::FirstCharacter: {
        const QString t = stored.trimmed().toUpper();
        if (t.isEmpty()) {
            *ok = false;
            return {};
        }
        // The text is already trimmed and upper-cased, so " yes" gives "Y".
        return t.left(1);
    }
    }
    *ok = false;
    // Reached only by a value that is none of the enumerators.
    return {};
}

// Works on memory alone, without a database. It covers the parameters that have a row in the
// table; CurUser, ServerDate and SystemVersion have none and are reset by hand below.
void ResetSessionParameters() {
    for (const ParamDef& d : paramDefs()) {
        if (d.number)
            *d.number = d.numberDefault;
        else
            *d.text = d.textDefault;
    }
    CurUser = TUser();
    ServerDate = QDateTime();
    // Must stay the same text as the initialiser of SystemVersion at the top.
    SystemVersion = QStringLiteral("3.1");
}

bool TerminateRequested() { return g_terminateRequested; }
void ClearTerminateRequest() { g_terminateRequested = false; }

// Can run again for another user: the preferences and the parameters go back to their defaults
// before rows are read, so nothing of the earlier user's remains in them. ServerDate and
// SystemVersion are only overwritten when a value arrives. An exception leaves the steps already
// done in place.
void InitSessionParameters() {
    db::Connection& c = HisDB();

    // 1. The blood bank's own triggers.
    checkTriggers(c);

    // 2. The server's date.
    const QVariant now = c.scalar(QStringLiteral("select sysdate from dual"));
    // A null or invalid result leaves ServerDate as it was instead of replacing it with an invalid
    // date.
    if (now.isValid() && !now.isNull())
        ServerDate = db::toDateTime(now);

    // 3. The folder of the stock-in import, unless the database names one.
    ParamXK_XYRKDRLJ = ExePath;

    // 4. The user's lookup preferences.
    CurUser = TUser();
    // CurUser was just reset, so a preference without a row keeps its TUser default. A row whose
    // VALUE0 is null does replace the default, with an empty text.
    QSqlQuery q = c.exec(QStringLiteral("select NAME00, VALUE0 from XT_YHCS00 where YGBH00 = :YGBH00 "
                                        "and NAME00 in ('IPTDRT','HZSRF0','FZSRF0','RTNRUM')"),
                         {{QStringLiteral("YGBH00"), LoginUserId}});
    while (q.next()) {
        // Trimmed because a name padded with blanks, as a fixed-length column returns it, would
        // match none of the comparisons below.
        const QString name = q.value(0).toString().trimmed();
        // Left untrimmed here: three of the preferences trim it themselves, while RowCount takes
        // the text exactly as stored.
        const QString value = q.value(1).toString();
        if (name == QLatin1String("IPTDRT"))
            CurUser.MatchMode = value.trimmed();
        else if (name == QLatin1String("HZSRF0"))
            CurUser.ImeName = value.trimmed();
        else if (name == QLatin1String("FZSRF0"))
            CurUser.LookupColumn = value.trimmed();
        else if (name == QLatin1String("RTNRUM"))
            CurUser.RowCount = value;
    }

    // 5. The system's version.
    const QVariant version = c.scalar(QStringLiteral("select XTBB00 from XT_YYXT00 where XTDM00 = :XTDM00"),
                                      {{QStringLiteral("XTDM00"), SystemCode}});
    if (version.isValid())
        SystemVersion = version.toString();

    // 6. The system parameters. A parameter without a row keeps its default; a number that is
    // not a number stops the loading here, with the key and the value in the message.
    const QList<ParamDef> defs = paramDefs();
    // The defaults must go in before the rows are read, since the loop below visits only keys that
    // have a row. This also clears values left by an earlier load.
    for (const ParamDef& d : defs) {
        if (d.number)
            *d.number = d.numberDefault;
        else
            *d.text = d.textDefault;
    }
    // The key list and the lookups below use the same defs, so the query asks for just the keys
    // that findDef knows.
    q = c.exec(QStringLiteral("select NAME00, VALUE0 from XT_XTCS00 where NAME00 in (") + keyList(defs) +
               QLatin1Char(')'));
    // The query sets no order, so if a key has two rows, the one delivered last wins.
    while (q.next()) {
        const ParamDef* d = findDef(defs, q.value(0).toString().trimmed());
        if (!d)
            continue;
        const QString stored = q.value(1).toString();
        bool ok = false;
        const QVariant v = ConvertParameterValue(d->conversion, stored, &ok);
        if (!ok) {
            // Parameters from rows read before the bad one keep their stored values; the others
            // stay at their defaults. The two-argument arg() fills both places in one pass, so a
            // stored text such as "%1" is not itself replaced. toStdString encodes as UTF-8, and
            // what() must be decoded the same way.
            if (d->conversion == ParamConversion::Integer)
                throw std::invalid_argument(QStringLiteral("系统参数%1的值'%2'不是有效的整数")
                                                .arg(QLatin1String(d->key), stored)
                                                .toStdString());
            continue; // an empty value has no first character: the default stands
        }
        if (d->number)
            *d->number = v.toInt();
        else
            *d->text = v.toString();
    }
}

// CurUser is read at the moment of the call, so InitSessionParameters must have run for the edit
// to get the user's own preferences and not the built-in ones. The same holds for
// ApplyLookupSettings below.
void ApplyEditLookupSettings(TLookupEdit& edit) { ApplyEditLookupSettings(edit, CurUser); }

void ApplyLookupSettings(TLookupEdit& edit) { ApplyLookupSettings(edit, CurUser); }
