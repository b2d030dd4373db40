/*
 * Sets or recalculates the result of one item for many samples of a day in JY_JYJG00_TEMP, then
 * recomputes the calculated items that depend on it. The samples come as a number range or as a
 * list, and each of the four batch functions runs its work inside RunBatch(), so the entered
 * results and the recomputed ones are committed or rolled back together. The item's own rows must
 * be written before recalcDependents() is called, because it reads the factors back from the
 * table. The remaining functions supply the sample list, turn typed numbers into sample numbers
 * and do the arithmetic of a modification.
 */
#include "lab/BatchResults.h"

#include "app/Helpers.h"
#include "lab/ResultGridModel.h"
#include "lab/UnitExpression.h"
#include "platform/db/DbError.h"
#include "platform/text/Gbk.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>

namespace lab {

namespace {

QString P(const char* name) { return QString::fromLatin1(name); }

// Runs a batch and commits it; any stop rolls the whole batch back.
template <class Work>
BatchOutcome RunBatch(db::Connection& c, Work&& work) {
    // The work ends in one of three ways: true commits, false is a refusal whose message the work
    // has already set, and a DbError is marked by databaseError so that the caller can tell it
    // from a refusal.
    BatchOutcome out;
    try {
        if (!work(out)) {
            c.rollback();
            out.ok = false;
            return out;
        }
        // The commit is inside the try block, so a commit that throws a DbError is reported as a
        // failure like any other statement.
        c.commit();
        out.ok = true;
    } catch (const db::DbError& e) {
        c.rollback();
        out.ok = false;
        // Rows may already have been counted when a later statement fails; after the rollback none
        // of them is changed.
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
    // Numbering restarts at P0 for each chunk, so 450 values give lists of 200, 200 and 50, the
    // last one ending at the end of the values. The caller's other parameters must not use names
    // of the form P and a number.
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
                const QString& ratio, const QString& offset, BatchOutcome& out, QStringList* samples) {
    // Row ids are grouped by the value they will get: old results 1, 1 and 2 with ratio 2 and
    // offset +0 give "2" for two ids and "4" for one, hence two updates instead of three. All
    // values are computed before the first update, so a refused row is found while nothing is
    // written.
    QMap<QString, QVariantList> idsByValue;
    for (const QVariantMap& row : rows) {
        const QString ybh = row.value(P("YBH000")).toString();
        // Each sample is noted once, however many rows it has, for the later recalculation of its
        // dependent items.
        if (!samples->contains(ybh))
            *samples << ybh;
        const QString old = row.value(P("JYJG00")).toString();
        // One empty old result refuses the whole batch; the row is not skipped.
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
            // The parameters are built anew for each chunk. Reused ones would still hold the names
            // of a full chunk when a shorter last one is bound.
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
    // This counts the rows that were recalculated, not what the database reports as affected.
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

// The calculated items whose formulas refer, directly or through other calculated items, to the
// item, each after the items it is computed from.
struct Formula {
    // The decimal places stay text, so that a missing entry can be told from 0 when the value is
    // rounded.
    QString id, formula, decimals;
    QStringList factors;
};

// The left join keeps formulas whose item has no row in JY_BGXMZD; their decimal places are then
// empty, and recalcDependents() leaves such items unchanged.
QList<Formula> dependentFormulas(db::Connection& c, const QString& item) {
    QList<Formula> all;
    for (const QVariantMap& r : c.rows(QStringLiteral("SELECT g.BGXMID, g.JSGS00, g.XMID01, g.XMID02, g.XMID03, g.XMID04, "
                                                      "g.XMID05, x.JD0000 FROM JY_GSJSZD g "
                                                      "LEFT JOIN JY_BGXMZD x ON x.BGXMID = g.BGXMID ORDER BY g.BGXMID"))) {
        Formula f{r.value(P("BGXMID")).toString().trimmed(), r.value(P("JSGS00")).toString().trimmed(),
                  r.value(P("JD0000")).toString().trimmed(), {}};
        for (int k = 1; k <= 5; ++k) {
            const QString factor = r.value(QStringLiteral("XMID0%1").arg(k)).toString().trimmed();
            // Both an empty factor column and "0" mean that the slot is unused.
            if (!factor.isEmpty() && factor != QLatin1String("0"))
                f.factors << factor;
        }
        all << f;
    }
    QList<Formula> out;
    QSet<QString> changed{item.trimmed()};
    // Repeats until a round finds nothing new, because the formulas are read by id and not by
    // dependency. With item 5 changed, 20 = [5]*2 and 10 = [20]+1, the first round passes over 10
    // and takes 20, the second takes 10, and the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Formula& f : all) {
            // The changed item itself is in the set from the start, so the result just entered is
            // not replaced by a formula of its own. This also ends circular references, as no item
            // is taken twice.
            if (changed.contains(f.id) || f.formula.isEmpty())
                continue;
            bool refers = false;
            // The brackets are part of the search, so item 12 is found in "[12]" but not in
            // "[112]".
            for (const QString& id : changed)
                refers = refers || f.formula.contains(u'[' + id + u']');
            if (!refers)
                continue;
            out << f;
            changed.insert(f.id);
            grew = true;
        }
    }
    return out;
}

// The calculated items of the changed samples that depend on the item, recomputed from each
// sample's stored working results and rounded to their decimal places as the result grid does.
// An item whose factor is missing, empty or no number, whose value cannot be computed or whose
// decimal places are no whole number keeps what it holds.
void recalcDependents(db::Connection& c, const QString& pyrq, const QString& item, const QStringList& samples) {
    // Works in two steps: the results needed for all samples are read in chunks into memory, then
    // each sample is computed from that copy, which is kept up to date as values are written.
    const QList<Formula> formulas = dependentFormulas(c, item);
    if (formulas.isEmpty() || samples.isEmpty())
        return;
    QSet<QString> ids;
    for (const Formula& f : formulas) {
        ids.insert(f.id);
        // Factors are read along with the calculated items; without them in the list every formula
        // would look incomplete.
        for (const QString& factor : f.factors)
            ids.insert(factor);
    }
    const QVariantList itemIds(ids.cbegin(), ids.cend());
    const QVariantList numbers(samples.cbegin(), samples.cend());
    // Each sample's stored results of the items the formulas read or write.
    QHash<QString, QHash<QString, QString>> stored;
    for (int from = 0; from < numbers.size(); from += kListChunk) {
        db::Params p{{P("PYRQ"), pyrq}};
        const QString list = bindList(numbers, from, kListChunk, p);
        QStringList itemNames;
        for (int i = 0; i < itemIds.size(); ++i) {
            const QString name = QStringLiteral("I%1").arg(i);
            itemNames << u':' + name;
            // The item ids get names starting with I, apart from the P names of the sample numbers
            // in the same statement. They are bound as numbers, though kept as text elsewhere.
            p.insert(name, itemIds.at(i).toString().toLongLong());
        }
        const auto rows = c.rows(QStringLiteral("SELECT YBH000, BGXMID, JYJG00 FROM JY_JYJG00_TEMP WHERE PYRQ00 = :PYRQ "
                                                "AND YBH000 IN (%1) AND BGXMID IN (%2) ORDER BY YBH000, JYYWID, JGID00")
                                     .arg(list, itemNames.join(QStringLiteral(", "))),
                                 p);
        for (const QVariantMap& r : rows) {
            QHash<QString, QString>& results = stored[r.value(P("YBH000")).toString()];
            const QString id = r.value(P("BGXMID")).toString().trimmed();
            // When a sample holds an item more than once, the first row in the order of JYYWID and
            // JGID00 supplies the value.
            if (!results.contains(id))
                results.insert(id, r.value(P("JYJG00")).toString().trimmed());
        }
    }
    for (const QString& ybh : samples) {
        // A sample for which nothing was read gets an empty table here, and every formula is then
        // skipped for it.
        QHash<QString, QString>& results = stored[ybh];
        for (const Formula& f : formulas) {
            if (!results.contains(f.id))
                continue; // the sample has no such item
            QString values;
            bool complete = true;
            for (const QString& factor : f.factors) {
                // A factor the sample lacks comes back empty and is treated like an empty result:
                // the formula is left out, not computed with 0.
                const QString v = results.value(factor);
                bool ok = false;
                QLocale::c().toDouble(v, &ok);
                if (v.isEmpty() || !ok) {
                    complete = false;
                    break;
                }
                // Builds the id and value pairs for EvaluateExpression(): factors 12 and 13 with
                // results 3.5 and 2 give "12|3.5*13|2*", and the last star is cut off below.
                values += factor + u'|' + v + u'*';
            }
            if (!complete)
                continue;
            values.chop(1);
            // Starts from the value that means "not computed", which is compared exactly further
            // down, so it must not pass through any rounding before that test.
            double v = kCannotCompute;
            try {
                QString message;
                v = EvaluateExpression(f.formula, values, &message);
            } catch (const ExpressionConversionError&) {
                // A formula that cannot be converted costs only this item of this sample. A
                // DbError is not caught here and goes on to RunBatch(), which undoes the batch.
                continue;
            }
            bool ok = false;
            // An empty or non-numeric text leaves ok false, so the item is skipped instead of
            // being rounded to 0 places.
            const int decimals = f.decimals.toInt(&ok);
            if (v == kCannotCompute || !ok)
                continue;
            const QString text = NumberText(RoundHalfUp(v, decimals));
            // An unchanged result is not written, so its report date and time stay as they were.
            if (text == results.value(f.id))
                continue;
            // The date and time come from the database clock, not from the workstation.
            c.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = :JG, BGRQ00 = TO_CHAR(SYSDATE, 'YYYYMMDD'), "
                                  "BGSJ00 = TO_CHAR(SYSDATE, 'HH24:MI:SS') WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH "
                                  "AND BGXMID = :ITEM"),
                   {{P("JG"), text}, {P("PYRQ"), pyrq}, {P("YBH"), ybh}, {P("ITEM"), f.id.toLongLong()}});
            // A formula later in the list may use this item as a factor and must find the new
            // value, since the table is not read again.
            results.insert(f.id, text);
        }
    }
}

} // namespace

// The left join keeps samples without a matching patient row, whose name may then be empty. The
// state condition leaves out samples that are not arranged or matched.
QList<QVariantMap> BatchSampleList(db::Connection& c, const QString& pyrq, const QString& instrument) {
    // The patient's name as requested, or as the patient register keeps it.
    return c.rows(QStringLiteral("SELECT DISTINCT y.PYRQ00, y.YBH000, COALESCE(y.BRXM00, b.XM0000) BRXM00 FROM JY_YW0000 y "
                                 "LEFT JOIN BM_BRXXB0 b ON b.BRID00 = y.BRID00 WHERE y.PYRQ00 = :PYRQ AND y.YQDH00 = :YQDH "
                                 "AND y.JGZT00 IN ('4', '5') ORDER BY y.YBH000"),
                  {{P("PYRQ"), pyrq}, {P("YQDH"), instrument}});
}

// Characters 3 to 8 of the lowest and highest number are returned, so "AB0012" gives "0012".
// Lowest and highest are by text order and over all the instrument's samples of the day, whatever
// their state. With no samples the aggregates are null and both texts come back empty.
QPair<QString, QString> BatchNumberBounds(db::Connection& c, const QString& pyrq, const QString& instrument) {
    const auto rows = c.rows(QStringLiteral("SELECT SUBSTR(MIN(YBH000), 3, 6) LO, SUBSTR(MAX(YBH000), 3, 6) HI FROM JY_YW0000 "
                                            "WHERE PYRQ00 = :PYRQ AND YQDH00 = :YQDH"),
                             {{P("PYRQ"), pyrq}, {P("YQDH"), instrument}});
    if (rows.isEmpty())
        return {};
    return {rows.first().value(P("LO")).toString(), rows.first().value(P("HI")).toString()};
}

// The number is the instrument code followed by exactly four bytes: "AB" and "0012" give "AB0012".
// Length is measured in GBK, where a full-width digit takes two bytes. On refusal *number is left
// as it was.
bool BatchSampleNumber(const QString& instrument, const QString& typed, QString* number) {
    const QString t = typed.trimmed();
    const QString padded = PadWithText(t, QStringLiteral("0"), 4, 0);
    if (text::gbkByteLength(padded) != 4)
        return false; // the padding refused it and said so
    *number = instrument + padded;
    return true;
}

// Both ends of the range are included. They are compared with YBH000 as text, which matches the
// numeric order only between numbers of the same prefix and length.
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
        // Counts the rows of the entered item only; recomputed dependent items are not added.
        out.rows = q.numRowsAffected();
        QStringList samples;
        // The update tells how many rows it changed but not whose they are, so the samples are
        // read with the same conditions. The update touches none of the columns tested, so both
        // statements match the same rows.
        for (const QVariantMap& r : c.rows(QStringLiteral("SELECT DISTINCT YBH000 FROM JY_JYJG00_TEMP WHERE PYRQ00 = :PYRQ "
                                                          "AND BGXMID = :ITEM AND YBH000 BETWEEN :FIRST AND :LAST"),
                                           {{P("PYRQ"), pyrq}, {P("ITEM"), item}, {P("FIRST"), first}, {P("LAST"), last}}))
            samples << r.value(P("YBH000")).toString();
        recalcDependents(c, pyrq, item, samples);
        return true;
    });
}

BatchOutcome BatchEntryBySamples(db::Connection& c, const QString& pyrq, const QString& item, const QStringList& samples,
                                 const QString& result) {
    const QVariantList numbers(samples.cbegin(), samples.cend());
    return RunBatch(c, [&](BatchOutcome& out) {
        // An empty list runs no statement, and the batch still succeeds. The chunks share one
        // transaction, so a failure in the second also undoes the first.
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
        recalcDependents(c, pyrq, item, samples);
        return true;
    });
}

// Fills in neutral values: an empty ratio becomes 1 and an empty offset +0, which together leave a
// number as it is. Only the presence of a sign is tested; whether the texts are numbers is left to
// ModifiedValue().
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

// Computes old * ratio plus or minus the offset: 5 with ratio 2 gives 8.5 for "-1.5" and 13 for
// "+3". On false the message, if wanted, names the first text that failed and *value is not
// written.
bool ModifiedValue(const QString& old, const QString& ratio, const QString& offset, QString* value, QString* message) {
    double o = 0, r = 0, n = 0;
    if (!parseNumber(old, &o, message) || !parseNumber(ratio, &r, message))
        return false;
    const int minus = int(offset.indexOf(u'-'));
    const int plus = int(offset.indexOf(u'+'));
    // A minus wins over a plus wherever they stand, so "+-3" subtracts 3.
    const int at = minus >= 0 ? minus : plus;
    if (at < 0) {
        if (message)
            *message = OffsetSignMessage();
        return false;
    }
    // A sign with nothing after it counts as an offset of 0.
    const QString rest = offset.mid(at + 1).trimmed();
    if (!parseNumber(rest.isEmpty() ? QStringLiteral("0") : rest, &n, message))
        return false;
    // Fifteen significant digits hide the binary remainder of the multiplication: 0.1 * 3 is
    // written as "0.3" and not as 0.30000000000000004.
    const double v = minus >= 0 ? o * r - n : n + o * r;
    *value = QString::number(v, 'g', 15);
    return true;
}

// Recalculates every matching row in the range, whereas BatchModifyBySamples() takes one row per
// sample. The sort order decides which unusable row is met first and so which message is shown.
BatchOutcome BatchModifyByRange(db::Connection& c, const QString& pyrq, const QString& item, const QString& first,
                                const QString& last, const QString& ratio, const QString& offset) {
    return RunBatch(c, [&](BatchOutcome& out) {
        const auto rows = c.rows(QStringLiteral("SELECT JGID00, YBH000, JYJG00 FROM JY_JYJG00_TEMP "
                                                "WHERE BGXMID = :ITEM AND PYRQ00 = :PYRQ AND YBH000 BETWEEN :FIRST AND :LAST "
                                                "ORDER BY JYYWID, JGID00"),
                                 {{P("ITEM"), item}, {P("PYRQ"), pyrq}, {P("FIRST"), first}, {P("LAST"), last}});
        QStringList changed;
        if (!modifyRows(c, rows, pyrq, item, ratio, offset, out, &changed))
            return false;
        // Runs only after a successful modification, in the same transaction, so it reads the
        // results just written.
        recalcDependents(c, pyrq, item, changed);
        return true;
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
                // The rows arrive sorted by JYYWID and JGID00, so keeping the first one met keeps
                // the sample's earliest in that order.
                if (!firstRow.contains(ybh))
                    firstRow.insert(ybh, row);
            }
        }
        QList<QVariantMap> rows;
        QSet<QString> taken;
        // Going through the given list restores its order, which the database does not keep.
        // Samples without the item are passed over, and a number given twice is taken once, so its
        // row is neither written nor counted twice.
        for (const QString& ybh : samples) {
            const auto it = firstRow.constFind(ybh);
            if (it != firstRow.constEnd() && !taken.contains(ybh)) {
                rows << *it;
                taken.insert(ybh);
            }
        }
        QStringList changed;
        if (!modifyRows(c, rows, pyrq, item, ratio, offset, out, &changed))
            return false;
        recalcDependents(c, pyrq, item, changed);
        return true;
    });
}

} // namespace lab
