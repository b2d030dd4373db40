#include "lab/BatchResults.h"

#include "app/Helpers.h"
#include "platform/db/DbError.h"
#include "platform/text/Gbk.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace lab {

namespace {

QString P(const char* name) { return QString::fromLatin1(name); }

// Runs a batch and commits it; any stop rolls the whole batch back.
template <class Work>
BatchOutcome RunBatch(db::Connection& c, Work&& work) {
    BatchOutcome out;
    try {
        if (!work(out)) {
            c.rollback();
            out.ok = false;
            return out;
        }
        c.commit();
        out.ok = true;
    } catch (const db::DbError& e) {
        c.rollback();
        out.ok = false;
        out.rows = 0;
        out.message = e.message();
        out.databaseError = true;
    }
    return out;
}

// How many values one statement binds in a list: well within every engine's limit.
constexpr int kListChunk = 200;

// ":P0, :P1, ..." for the values from `from`, which are bound into `p` under those names.
QString bindList(const QVariantList& values, int from, int count, db::Params& p) {
    QStringList names;
    for (int i = from; i < from + count && i < values.size(); ++i) {
        const QString name = QStringLiteral("P%1").arg(i - from);
        names << u':' + name;
        p.insert(name, values.at(i));
    }
    return names.join(QStringLiteral(", "));
}

// Recalculates the rows in their order, each from its old result. The first row that cannot be
// recalculated stops the batch with its message (and nothing is written); the others are
// written by one statement per new value.
bool modifyRows(db::Connection& c, const QList<QVariantMap>& rows, const QString& pyrq, const QString& item,
                const QString& ratio, const QString& offset, BatchOutcome& out) {
    QMap<QString, QVariantList> idsByValue;
    for (const QVariantMap& row : rows) {
        const QString old = row.value(P("JYJG00")).toString();
        if (old.trimmed().isEmpty()) {
            out.message = QStringLiteral("修改前结果不能为空!");
            return false;
        }
        QString value;
        if (!ModifiedValue(old, ratio, offset, &value, &out.message))
            return false;
        idsByValue[value] << row.value(P("JGID00"));
    }
    for (auto it = idsByValue.constBegin(); it != idsByValue.constEnd(); ++it) {
        for (int from = 0; from < it->size(); from += kListChunk) {
            db::Params p{{P("JG"), it.key()},
                         {P("MARK"), QString::fromLatin1(kModificationMark)},
                         {P("PYRQ"), pyrq},
                         {P("ITEM"), item}};
            const QString ids = bindList(*it, from, kListChunk, p);
            c.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = :JG, YSJYJG = :MARK WHERE PYRQ00 = :PYRQ "
                                  "AND BGXMID = :ITEM AND JGID00 IN (%1)")
                       .arg(ids),
                   p);
        }
    }
    out.rows += int(rows.size());
    return true;
}

bool parseNumber(const QString& text, double* v, QString* message) {
    bool ok = false;
    *v = text.trimmed().toDouble(&ok);
    if (!ok && message)
        *message = QStringLiteral("'%1' 不是有效的数值").arg(text.trimmed());
    return ok;
}

} // namespace

QList<QVariantMap> BatchSampleList(db::Connection& c, const QString& pyrq, const QString& instrument) {
    // The patient's name as requested, or as the patient register keeps it.
    return c.rows(QStringLiteral("SELECT DISTINCT y.PYRQ00, y.YBH000, COALESCE(y.BRXM00, b.XM0000) BRXM00 FROM JY_YW0000 y "
                                 "LEFT JOIN BM_BRXXB0 b ON b.BRID00 = y.BRID00 WHERE y.PYRQ00 = :PYRQ AND y.YQDH00 = :YQDH "
                                 "AND y.JGZT00 IN ('4', '5') ORDER BY y.YBH000"),
                  {{P("PYRQ"), pyrq}, {P("YQDH"), instrument}});
}

QPair<QString, QString> BatchNumberBounds(db::Connection& c, const QString& pyrq, const QString& instrument) {
    const auto rows = c.rows(QStringLiteral("SELECT SUBSTR(MIN(YBH000), 3, 6) LO, SUBSTR(MAX(YBH000), 3, 6) HI FROM JY_YW0000 "
                                            "WHERE PYRQ00 = :PYRQ AND YQDH00 = :YQDH"),
                             {{P("PYRQ"), pyrq}, {P("YQDH"), instrument}});
    if (rows.isEmpty())
        return {};
    return {rows.first().value(P("LO")).toString(), rows.first().value(P("HI")).toString()};
}

bool BatchSampleNumber(const QString& instrument, const QString& typed, QString* number) {
    const QString t = typed.trimmed();
    const QString padded = PadWithText(t, QStringLiteral("0"), 4, 0);
    if (text::gbkByteLength(padded) != 4)
        return false; // the padding refused it and said so
    *number = instrument + padded;
    return true;
}

BatchOutcome BatchEntryByRange(db::Connection& c, const QString& pyrq, const QString& item, const QString& first,
                               const QString& last, const QString& result) {
    return RunBatch(c, [&](BatchOutcome& out) {
        QSqlQuery q = c.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = :JG, YSJYJG = :MARK WHERE PYRQ00 = :PYRQ "
                                            "AND BGXMID = :ITEM AND YBH000 BETWEEN :FIRST AND :LAST"),
                             {{P("JG"), db::textOrNull(result)},
                              {P("MARK"), QString::fromLatin1(kRangeEntryMark)},
                              {P("PYRQ"), pyrq},
                              {P("ITEM"), item},
                              {P("FIRST"), first},
                              {P("LAST"), last}});
        out.rows = q.numRowsAffected();
        return true;
    });
}

BatchOutcome BatchEntryBySamples(db::Connection& c, const QString& pyrq, const QString& item, const QStringList& samples,
                                 const QString& result) {
    const QVariantList numbers(samples.cbegin(), samples.cend());
    return RunBatch(c, [&](BatchOutcome& out) {
        for (int from = 0; from < samples.size(); from += kListChunk) {
            db::Params p{{P("JG"), db::textOrNull(result)},
                         {P("MARK"), QString::fromLatin1(kTickedEntryMark)},
                         {P("PYRQ"), pyrq},
                         {P("ITEM"), item}};
            const QString list = bindList(numbers, from, kListChunk, p);
            QSqlQuery q = c.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = :JG, YSJYJG = :MARK WHERE PYRQ00 = :PYRQ "
                                                "AND BGXMID = :ITEM AND YBH000 IN (%1)")
                                     .arg(list),
                                 p);
            out.rows += q.numRowsAffected();
        }
        return true;
    });
}

bool NormaliseCoefficients(QString* ratio, QString* offset) {
    if (ratio->trimmed().isEmpty())
        *ratio = QStringLiteral("1");
    if (offset->trimmed().isEmpty())
        *offset = QStringLiteral("+0");
    return offset->contains(u'+') || offset->contains(u'-');
}

QString OffsetSignMessage() {
    return QStringLiteral("偏差系数请输入正负号\"+\" 或\"-\" ！");
}

bool ModifiedValue(const QString& old, const QString& ratio, const QString& offset, QString* value, QString* message) {
    double o = 0, r = 0, n = 0;
    if (!parseNumber(old, &o, message) || !parseNumber(ratio, &r, message))
        return false;
    const int minus = int(offset.indexOf(u'-'));
    const int plus = int(offset.indexOf(u'+'));
    const int at = minus >= 0 ? minus : plus;
    if (at < 0) {
        if (message)
            *message = OffsetSignMessage();
        return false;
    }
    const QString rest = offset.mid(at + 1).trimmed();
    if (!parseNumber(rest.isEmpty() ? QStringLiteral("0") : rest, &n, message))
        return false;
    const double v = minus >= 0 ? o * r - n : n + o * r;
    *value = QString::number(v, 'g', 15);
    return true;
}

BatchOutcome BatchModifyByRange(db::Connection& c, const QString& pyrq, const QString& item, const QString& first,
                                const QString& last, const QString& ratio, const QString& offset) {
    return RunBatch(c, [&](BatchOutcome& out) {
        const auto rows = c.rows(QStringLiteral("SELECT JGID00, JYJG00 FROM JY_JYJG00_TEMP "
                                                "WHERE BGXMID = :ITEM AND PYRQ00 = :PYRQ AND YBH000 BETWEEN :FIRST AND :LAST "
                                                "ORDER BY JYYWID, JGID00"),
                                 {{P("ITEM"), item}, {P("PYRQ"), pyrq}, {P("FIRST"), first}, {P("LAST"), last}});
        return modifyRows(c, rows, pyrq, item, ratio, offset, out);
    });
}

BatchOutcome BatchModifyBySamples(db::Connection& c, const QString& pyrq, const QString& item, const QStringList& samples,
                                  const QString& ratio, const QString& offset) {
    return RunBatch(c, [&](BatchOutcome& out) {
        // The item's rows of all the samples in one read; each sample's first row is recalculated,
        // in the order the samples were ticked.
        const QVariantList numbers(samples.cbegin(), samples.cend());
        QHash<QString, QVariantMap> firstRow;
        for (int from = 0; from < samples.size(); from += kListChunk) {
            db::Params p{{P("ITEM"), item}, {P("PYRQ"), pyrq}};
            const QString list = bindList(numbers, from, kListChunk, p);
            const auto rows = c.rows(QStringLiteral("SELECT JGID00, YBH000, JYJG00 FROM JY_JYJG00_TEMP WHERE BGXMID = :ITEM "
                                                    "AND PYRQ00 = :PYRQ AND YBH000 IN (%1) ORDER BY JYYWID, JGID00")
                                         .arg(list),
                                     p);
            for (const QVariantMap& row : rows) {
                const QString ybh = row.value(P("YBH000")).toString();
                if (!firstRow.contains(ybh))
                    firstRow.insert(ybh, row);
            }
        }
        QList<QVariantMap> rows;
        QSet<QString> taken;
        for (const QString& ybh : samples) {
            const auto it = firstRow.constFind(ybh);
            if (it != firstRow.constEnd() && !taken.contains(ybh)) {
                rows << *it;
                taken.insert(ybh);
            }
        }
        return modifyRows(c, rows, pyrq, item, ratio, offset, out);
    });
}

} // namespace lab
