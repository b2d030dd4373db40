// The embedded database: SQLite with the functions and forms of Oracle that the statements use.
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/OracleFormat.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerClock.h"
#include "platform/db/SqlText.h"
#include "platform/db/TriggerStates.h"
#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSet>
#include <QRegularExpression>
#include <QSqlError>
#include <cmath>
#include <sqlite3.h>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace db {

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isNumeric(const QVariant& v) {
    const auto t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int ||
           t == QMetaType::ULongLong || t == QMetaType::UInt;
}

double toNumber(const QVariant& v) {
    if (isNumeric(v))
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("ORA-01722: 无效数字 '%1'").arg(v.toString()));
    return d;
}

QVariant numberValue(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
        return QVariant(qint64(d));
    return QVariant(d);
}

bool hasDateToken(const QString& format) {
    QString f = format.toUpper();
    f.remove(QStringLiteral("FM"));
    static const QRegularExpression letters(QStringLiteral("[YMDHS]"));
    return f.contains(letters);
}

QDateTime dateArg(const QVariant& v) {
    const QDateTime dt = toDateTime(v);
    if (!dt.isValid())
        throw DbError(QStringLiteral("ORA-01858: 无效日期 '%1'").arg(v.toString()));
    return dt;
}

// Oracle's SUBSTR: position 0 counts as 1, a negative position counts from the end.
QVariant oracleSubstr(const QVariantList& a) {
    if (isNull(a.value(0)) || isNull(a.value(1)))
        return {};
    const QString s = a[0].toString();
    qint64 pos = qint64(toNumber(a[1]));
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = s.size() + pos + 1;
    if (pos < 1 || pos > s.size())
        return {};
    if (a.size() > 2) {
        if (isNull(a[2]))
            return {};
        const qint64 len = qint64(toNumber(a[2]));
        if (len < 1)
            return {};
        return s.mid(pos - 1, len);
    }
    return s.mid(pos - 1);
}

QVariant oracleInstr(const QVariantList& a) {
    if (isNull(a.value(0)) || isNull(a.value(1)))
        return {};
    const QString s = a[0].toString();
    const QString sub = a[1].toString();
    qint64 start = a.size() > 2 ? qint64(toNumber(a[2])) : 1;
    qint64 nth = a.size() > 3 ? qint64(toNumber(a[3])) : 1;
    if (sub.isEmpty() || nth < 1)
        return qint64(0);
    qint64 found = 0;
    if (start > 0) {
        qint64 from = start - 1;
        while (nth-- > 0) {
            found = s.indexOf(sub, from);
            if (found < 0)
                return qint64(0);
            from = found + 1;
        }
    } else {
        qint64 from = s.size() + start;
        while (nth-- > 0) {
            found = s.lastIndexOf(sub, from);
            if (found < 0)
                return qint64(0);
            from = found - 1;
        }
    }
    return found + 1;
}

QVariant pad(const QVariantList& a, bool left) {
    if (isNull(a.value(0)) || isNull(a.value(1)))
        return {};
    const QString s = isNumeric(a[0]) ? numberText(a[0].toDouble()) : a[0].toString();
    const qint64 n = qint64(toNumber(a[1]));
    const QString fill = a.size() > 2 ? a[2].toString() : QStringLiteral(" ");
    if (n <= 0 || fill.isEmpty())
        return {};
    if (s.size() >= n)
        return s.left(n);
    QString padding;
    while (padding.size() < n - s.size())
        padding += fill;
    padding.truncate(n - s.size());
    return left ? padding + s : s + padding;
}

QVariant toChar(const QVariantList& a) {
    if (isNull(a.value(0)))
        return {};
    const QString format = a.size() > 1 ? a[1].toString() : QString();
    if (!format.isEmpty() && hasDateToken(format))
        return formatOracleDate(dateArg(a[0]), format);
    if (isNumeric(a[0]))
        return formatOracleNumber(a[0].toDouble(), format);
    if (!format.isEmpty())
        return formatOracleNumber(toNumber(a[0]), format);
    return a[0].toString();
}

QVariant toDate(const QVariantList& a) {
    if (isNull(a.value(0)))
        return {};
    if (isNumeric(a[0]))
        return a[0].toDouble();
    const QString text = a[0].toString();
    if (text.isEmpty())
        return {};
    QDateTime dt;
    if (a.size() > 1 && !isNull(a[1]))
        dt = parseOracleDate(text, a[1].toString());
    else
        dt = toDateTime(text);
    if (!dt.isValid())
        throw DbError(QStringLiteral("ORA-01858: 日期 '%1' 与格式 '%2' 不符").arg(text, a.value(1).toString()));
    return toDateSerial(dt);
}

QVariant trunc(const QVariantList& a) {
    if (isNull(a.value(0)))
        return {};
    if (a.size() > 1 && !isNumeric(a[1]) && hasDateToken(a[1].toString())) {
        const QDateTime dt = dateArg(a[0]);
        const QString unit = a[1].toString().toUpper();
        QDate d = dt.date();
        if (unit.startsWith(QLatin1Char('Y')))
            d = QDate(d.year(), 1, 1);
        else if (unit.startsWith(QLatin1String("MM")) || unit.startsWith(QLatin1String("MON")))
            d = QDate(d.year(), d.month(), 1);
        return toDateSerial(QDateTime(d, QTime(0, 0)));
    }
    double v = 0;
    if (isNumeric(a[0])) {
        v = a[0].toDouble();
    } else {
        bool ok = false;
        v = a[0].toString().trimmed().toDouble(&ok);
        if (!ok)
            v = toDateSerial(dateArg(a[0]));
    }
    const int decimals = a.size() > 1 ? int(toNumber(a[1])) : 0;
    const double scale = std::pow(10.0, decimals);
    return numberValue(std::trunc(v * scale) / scale);
}

QVariant addMonths(const QVariantList& a) {
    if (isNull(a.value(0)) || isNull(a.value(1)))
        return {};
    const QDateTime dt = dateArg(a[0]);
    const int months = int(toNumber(a[1]));
    QDate d = dt.date();
    const bool lastDay = d.day() == d.daysInMonth();
    QDate moved = d.addMonths(months);
    if (lastDay)
        moved = QDate(moved.year(), moved.month(), moved.daysInMonth());
    return toDateSerial(QDateTime(moved, dt.time()));
}

QVariant decode(const QVariantList& a) {
    if (a.isEmpty())
        return {};
    const QVariant& x = a[0];
    int i = 1;
    for (; i + 1 < a.size(); i += 2) {
        const QVariant& s = a[i];
        const bool match = (isNull(x) && isNull(s)) ||
                           (!isNull(x) && !isNull(s) &&
                            ((isNumeric(x) && isNumeric(s)) ? x.toDouble() == s.toDouble()
                                                            : x.toString() == s.toString()));
        if (match)
            return a[i + 1];
    }
    return i < a.size() ? a[i] : QVariant();
}

QVariant extreme(const QVariantList& a, bool greatest) {
    if (a.isEmpty())
        return {};
    QVariant best = a[0];
    for (const QVariant& v : a) {
        if (isNull(v))
            return {};
        const bool bigger = (isNumeric(v) && isNumeric(best)) ? v.toDouble() > best.toDouble()
                                                                : v.toString() > best.toString();
        const bool smaller = (isNumeric(v) && isNumeric(best)) ? v.toDouble() < best.toDouble()
                                                                 : v.toString() < best.toString();
        if (greatest ? bigger : smaller)
            best = v;
    }
    return best;
}

template <typename F> SqlFunction numeric1(F f) {
    return [f](Connection&, const QVariantList& a) -> QVariant {
        if (isNull(a.value(0)))
            return {};
        return numberValue(f(toNumber(a[0])));
    };
}

// The sequences of the embedded database live in one table; NEXTVAL draws from it outside
// the logic of the statement that asks, as a server sequence does.
struct SequenceState {
    QHash<QString, qint64> current;
};

qint64 nextSequenceValue(sqlite3* handle, const QString& name) {
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "UPDATE XT_SEQUENCE SET LAST_VALUE = LAST_VALUE + INCREMENT_BY WHERE SEQ_NAME = ?1 "
                      "RETURNING LAST_VALUE";
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    const QByteArray key = name.toUpper().toUtf8();
    sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    qint64 value = 0;
    bool found = false;
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
        found = true;
        sqlite3_step(stmt);
    }
    const QString error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw DbError(error);
    if (!found)
        throw DbError(QStringLiteral("ORA-02289: 序列 %1 不存在").arg(name));
    return value;
}

struct FunctionSlot {
    Connection* connection;
    SqlFunction body;
    QString name;
};

QVariant fromSqlite(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return {};
    }
}

void toSqlite(sqlite3_context* ctx, const QVariant& v) {
    if (isNull(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        sqlite3_result_int64(ctx, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

void callSlot(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* slot = static_cast<FunctionSlot*>(sqlite3_user_data(ctx));
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args << fromSqlite(argv[i]);
    try {
        toSqlite(ctx, slot->body(*slot->connection, args));
    } catch (const std::exception& e) {
        const QByteArray message = QByteArray(e.what());
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
    }
}

void destroySlot(void* p) { delete static_cast<FunctionSlot*>(p); }

// Byte offset of the character `index` (counted from 0) of a UTF-8 text of `bytes` bytes.
int utf8Offset(const unsigned char* s, int bytes, qint64 index) {
    int i = 0;
    for (qint64 k = 0; k < index && i < bytes; ++k) {
        ++i;
        while (i < bytes && (s[i] & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

// SUBSTR of a text by whole-number positions, read straight from its UTF-8 bytes: a prefix
// condition of the statistics calls it once for each of a year's rows. It answers as
// oracleSubstr does; any other argument (a number, a fractional or textual position, a NULL
// length, a character outside the Basic Multilingual Plane) takes the general path.
void substrCall(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc >= 2 && (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc < 2 || argc > 3 || sqlite3_value_type(argv[0]) != SQLITE_TEXT ||
        sqlite3_value_type(argv[1]) != SQLITE_INTEGER || (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_INTEGER)) {
        callSlot(ctx, argc, argv);
        return;
    }
    const auto* s = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    qint64 chars = 0;
    for (int i = 0; i < bytes; ++i) {
        if (s[i] >= 0xF0) { // two UTF-16 units to the general path's count
            callSlot(ctx, argc, argv);
            return;
        }
        if ((s[i] & 0xC0) != 0x80)
            ++chars;
    }
    qint64 pos = sqlite3_value_int64(argv[1]);
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = chars + pos + 1;
    if (pos < 1 || pos > chars) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 length = chars - pos + 1;
    if (argc == 3) {
        const qint64 wanted = sqlite3_value_int64(argv[2]);
        if (wanted < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        length = qMin(length, wanted);
    }
    const int from = utf8Offset(s, bytes, pos - 1);
    const int to = from + utf8Offset(s + from, bytes - from, length);
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(s) + from, to - from, SQLITE_TRANSIENT);
}

class SqliteDialect : public Dialect {
public:
    QString name() const override { return QStringLiteral("SQLite"); }
    bool isEmbedded() const override { return true; }

    QString translate(const QString& sql) const override {
        return rewriteIdentifiers(sql, [](const QString& text, int start, int* end) -> QString {
            const QString word = text.mid(start, *end - start);
            // SEQ.NextVal / SEQ.CurrVal
            int k = *end;
            if (k < text.size() && text[k] == QLatin1Char('.')) {
                int w = k + 1;
                int e = w;
                while (e < text.size() && (text[e].isLetterOrNumber() || text[e] == QLatin1Char('_')))
                    ++e;
                const QString member = text.mid(w, e - w).toUpper();
                if (member == QLatin1String("NEXTVAL") || member == QLatin1String("CURRVAL")) {
                    *end = e;
                    return member + QStringLiteral("('") + word.toUpper() + QStringLiteral("')");
                }
            }
            const QString upper = word.toUpper();
            if (upper == QLatin1String("SYSDATE")) {
                int j = *end;
                while (j < text.size() && text[j].isSpace())
                    ++j;
                if (j >= text.size() || text[j] != QLatin1Char('('))
                    return QStringLiteral("SYSDATE()");
            }
            if (upper == QLatin1String("MINUS"))
                return QStringLiteral("EXCEPT");
            return word;
        });
    }

    QString limitRows(const QString& select, int rows) const override {
        return QStringLiteral("SELECT * FROM (%1) LIMIT %2").arg(select).arg(rows);
    }
    bool nullsSortFirst() const override { return true; }

    // A deferred transaction that first reads and then writes cannot wait for the other
    // workstation's lock (it would have to give up its older view): take the lock at the begin.
    QString beginWriteText() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

    bool selectWrites(const QString& translatedSql) const override {
        static const QRegularExpression writers = [] {
            QStringList names{QStringLiteral("NEXTVAL")};
            for (const auto& entry : SqlFunctionRegistry::entries())
                if (entry.writes)
                    names << QRegularExpression::escape(entry.name);
            return QRegularExpression(QStringLiteral("\\b(%1)\\s*\\(").arg(names.join(QLatin1Char('|'))),
                                      QRegularExpression::CaseInsensitiveOption);
        }();
        return translatedSql.contains(writers);
    }

    QString lockErrorText(const QSqlError& error) const override {
        // SQLITE_BUSY (5) and SQLITE_LOCKED (6), whatever their extended form.
        const int code = error.nativeErrorCode().toInt();
        const int primary = code & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED ||
            error.databaseText().contains(QLatin1String("database is locked")))
            return lockTimeoutMessage();
        return {};
    }

    void install(Connection& connection) override {
        auto* handle = static_cast<sqlite3*>(connection.sqliteHandle());
        if (!handle)
            throw DbError(QStringLiteral("无法取得嵌入数据库的句柄"));
        char* err = nullptr;
        // WAL lets the bootstrap connection read while the main one writes; FULL keeps every
        // committed change through a power failure; LIKE compares case as Oracle does; a page
        // cache of up to 128 MB (taken as pages are read) keeps the indexes that the year
        // statistics and stock queries walk, where the default 2 MB reads them again from
        // the file for every statement.
        const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA case_sensitive_like=ON; "
                            "PRAGMA cache_size=-131072;";
        if (sqlite3_exec(handle, setup, nullptr, nullptr, &err) != SQLITE_OK) {
            const QString message = QString::fromUtf8(err ? err : "");
            sqlite3_free(err);
            throw DbError(message);
        }
        auto state = std::make_shared<SequenceState>();
        auto add = [&](const QString& name, int argc, SqlFunction body,
                       void (*call)(sqlite3_context*, int, sqlite3_value**) = callSlot) {
            auto* slot = new FunctionSlot{&connection, std::move(body), name};
            const QByteArray n = name.toUtf8();
            const int flags = SQLITE_UTF8 | (name == QLatin1String("SYSDATE") || name == QLatin1String("NEXTVAL") ||
                                                     name == QLatin1String("CURRVAL")
                                                 ? 0
                                                 : SQLITE_DETERMINISTIC);
            if (sqlite3_create_function_v2(handle, n.constData(), argc, flags, slot, call, nullptr, nullptr,
                                           destroySlot) != SQLITE_OK)
                throw DbError(QStringLiteral("无法注册函数 %1").arg(name));
        };
        add(QStringLiteral("SYSDATE"), 0,
            [](Connection&, const QVariantList&) -> QVariant { return toDateSerial(ServerClock::now()); });
        add(QStringLiteral("NEXTVAL"), 1, [handle, state](Connection&, const QVariantList& a) -> QVariant {
            const QString name = a.value(0).toString().toUpper();
            const qint64 v = nextSequenceValue(handle, name);
            state->current.insert(name, v);
            return v;
        });
        add(QStringLiteral("CURRVAL"), 1, [state](Connection&, const QVariantList& a) -> QVariant {
            const QString name = a.value(0).toString().toUpper();
            if (!state->current.contains(name))
                throw DbError(QStringLiteral("ORA-08002: 序列 %1 在此会话中尚未取值").arg(name));
            return state->current.value(name);
        });
        add(QStringLiteral("NVL"), 2, [](Connection&, const QVariantList& a) -> QVariant {
            return isNull(a[0]) || (a[0].typeId() == QMetaType::QString && a[0].toString().isEmpty()) ? a[1] : a[0];
        });
        add(QStringLiteral("NVL2"), 3, [](Connection&, const QVariantList& a) -> QVariant {
            return isNull(a[0]) || (a[0].typeId() == QMetaType::QString && a[0].toString().isEmpty()) ? a[2] : a[1];
        });
        add(QStringLiteral("DECODE"), -1, [](Connection&, const QVariantList& a) { return decode(a); });
        add(QStringLiteral("TO_CHAR"), -1, [](Connection&, const QVariantList& a) { return toChar(a); });
        add(QStringLiteral("TO_DATE"), -1, [](Connection&, const QVariantList& a) { return toDate(a); });
        add(QStringLiteral("TO_NUMBER"), -1, [](Connection&, const QVariantList& a) -> QVariant {
            if (isNull(a.value(0)) || a[0].toString().trimmed().isEmpty())
                return {};
            return numberValue(toNumber(a[0]));
        });
        add(QStringLiteral("TRUNC"), -1, [](Connection&, const QVariantList& a) { return trunc(a); });
        add(QStringLiteral("ADD_MONTHS"), 2, [](Connection&, const QVariantList& a) { return addMonths(a); });
        add(QStringLiteral("LAST_DAY"), 1, [](Connection&, const QVariantList& a) -> QVariant {
            if (isNull(a[0]))
                return {};
            const QDateTime dt = dateArg(a[0]);
            return toDateSerial(QDateTime(QDate(dt.date().year(), dt.date().month(), dt.date().daysInMonth()), dt.time()));
        });
        add(QStringLiteral("LPAD"), -1, [](Connection&, const QVariantList& a) { return pad(a, true); });
        add(QStringLiteral("RPAD"), -1, [](Connection&, const QVariantList& a) { return pad(a, false); });
        add(QStringLiteral("SUBSTR"), -1, [](Connection&, const QVariantList& a) { return oracleSubstr(a); }, substrCall);
        add(QStringLiteral("INSTR"), -1, [](Connection&, const QVariantList& a) { return oracleInstr(a); });
        add(QStringLiteral("LENGTHB"), 1, [](Connection&, const QVariantList& a) -> QVariant {
            if (isNull(a[0]))
                return {};
            return qint64(text::gbkByteLength(a[0].toString()));
        });
        add(QStringLiteral("CONCAT"), 2, [](Connection&, const QVariantList& a) -> QVariant {
            return a[0].toString() + a[1].toString();
        });
        add(QStringLiteral("GREATEST"), -1, [](Connection&, const QVariantList& a) { return extreme(a, true); });
        add(QStringLiteral("LEAST"), -1, [](Connection&, const QVariantList& a) { return extreme(a, false); });
        add(QStringLiteral("CEIL"), 1, numeric1([](double d) { return std::ceil(d); }));
        add(QStringLiteral("FLOOR"), 1, numeric1([](double d) { return std::floor(d); }));
        add(QStringLiteral("SIGN"), 1, numeric1([](double d) { return double((d > 0) - (d < 0)); }));
        add(QStringLiteral("MOD"), 2, [](Connection&, const QVariantList& a) -> QVariant {
            if (isNull(a[0]) || isNull(a[1]))
                return {};
            const double m = toNumber(a[1]);
            const double n = toNumber(a[0]);
            return numberValue(m == 0 ? n : n - m * std::trunc(n / m));
        });
        add(QStringLiteral("POWER"), 2, [](Connection&, const QVariantList& a) -> QVariant {
            if (isNull(a[0]) || isNull(a[1]))
                return {};
            return numberValue(std::pow(toNumber(a[0]), toNumber(a[1])));
        });
        for (const auto& entry : SqlFunctionRegistry::entries())
            add(entry.name, entry.argCount, entry.body);
    }

    void triggerStates(Connection& connection, const QString& likePattern, QStringList* enabled,
                       QStringList* broken) override {
        // SQLite has no disabled triggers: a trigger that exists is enabled. One that the
        // database's scripts create but that is no longer there is broken: a rule it held is gone.
        QSqlQuery q = connection.exec(QStringLiteral("SELECT NAME FROM sqlite_master WHERE TYPE = 'trigger' AND "
                                                     "UPPER(NAME) LIKE UPPER(:PATTERN) ESCAPE '\\'"),
                                      {{QStringLiteral("PATTERN"), likePattern}});
        QSet<QString> present;
        while (q.next()) {
            enabled->append(q.value(0).toString());
            present.insert(q.value(0).toString().toUpper());
        }
        for (const QString& name : ScriptTriggers(likePattern, scriptSuffix()))
            if (!present.contains(name))
                broken->append(name);
    }

    QString scriptSuffix() const override { return QStringLiteral("sqlite"); }

    bool tableExists(Connection& connection, const QString& table) override {
        return connection
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND UPPER(name) = UPPER(:T)"),
                           {{QStringLiteral("T"), table}})
                   .toInt() > 0;
    }

    void runScript(Connection& connection, const QString& script, const QString& origin) override {
        auto* handle = static_cast<sqlite3*>(connection.sqliteHandle());
        if (!handle)
            throw DbError(QStringLiteral("无法取得嵌入数据库的句柄"));
        // the same Oracle forms as the statements: sysdate, SEQ.NextVal ...
        const QByteArray text = translate(Schema::translateScript(script)).toUtf8();
        char* err = nullptr;
        if (sqlite3_exec(handle, text.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString message = QString::fromUtf8(err ? err : "");
            sqlite3_free(err);
            qCWarning(lcDb).noquote() << "script" << origin << "failed:" << message;
            throw DbError(QStringLiteral("数据库脚本 %1 出错: %2").arg(origin, message));
        }
    }
};

} // namespace

std::unique_ptr<Dialect> makeSqliteDialect() { return std::make_unique<SqliteDialect>(); }

} // namespace db
