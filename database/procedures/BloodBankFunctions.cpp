// Functions of the hospital database that the blood bank calls inside its statements: the
// serial numbers of stock-in and issue rows, and the pinyin and wubi initials of a name.

#include "database/procedures/ProcedureLibrary.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/ServerClock.h"
#include "platform/text/Initials.h"

namespace {

// Serial-number kinds and the sequence each draws from.
QString sequenceOfKind(const QString& kind) {
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("XKRKDH"))
        return QStringLiteral("SQ_XK_XYRK00_RKDH00");
    if (k == QLatin1String("XKCKDH"))
        return QStringLiteral("SQ_XK_XYCK00_CKDH00");
    return {};
}

// A new 12-character number: the server date "YYMMDD" and six digits of the kind's sequence.
// Numbers grow with time, so the highest number is the newest row.
db::SqlFunctionDefinition getLsh("SF_XK_GETLSH", 1, [](db::Connection& c, const QVariantList& a) -> QVariant {
    const QString sequence = sequenceOfKind(a.value(0).toString());
    if (sequence.isEmpty())
        throw db::DbError(QStringLiteral("SF_XK_GETLSH: 未知的流水号类别 %1").arg(a.value(0).toString()));
    const qint64 next = c.scalar(QStringLiteral("SELECT NEXTVAL('%1')").arg(sequence)).toLongLong();
    return db::ServerClock::now().toString(QStringLiteral("yyMMdd")) +
           QStringLiteral("%1").arg(next % 1000000, 6, 10, QLatin1Char('0'));
}, db::SqlFunctionDefinition::Writes);

// The initials fit the 20-character columns that hold them. They are kept in lower case, as the
// lookup edits search them with the typed text lower-cased.
constexpr int kInitialsWidth = 20;

db::SqlFunctionDefinition pysm("SF_YJ_GETPYSM", 1, [](db::Connection&, const QVariantList& a) -> QVariant {
    if (a.value(0).isNull())
        return {};
    return text::pinyinInitials(a.value(0).toString()).toLower().left(kInitialsWidth);
});

db::SqlFunctionDefinition wbsm("SF_YJ_GETWBSM", 1, [](db::Connection&, const QVariantList& a) -> QVariant {
    if (a.value(0).isNull())
        return {};
    return text::wubiInitials(a.value(0).toString()).toLower().left(kInitialsWidth);
});

} // namespace

void RegisterBloodBankFunctions() {
    db::SqlFunctionRegistry::add(getLsh);
    db::SqlFunctionRegistry::add(pysm);
    db::SqlFunctionRegistry::add(wbsm);
}
