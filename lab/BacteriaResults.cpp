/*
 * Reads and changes a sample's bacteria findings, antibiotic results and comments, and approves
 * the sample. JY_XJBGJG holds a row per bacteria and antibiotic, with the bacteria's own texts
 * repeated on each of its rows, so a bacteria is read by grouping and its texts are updated on all
 * rows together. A sample is addressed by date and number, a bacteria within it by XJID as well,
 * and a single antibiotic result mostly by its BGJGID. The edits run inside Committed and return
 * its success flag; ApplyZoneDiameter instead commits and rolls back itself, to report which step
 * failed.
 */
#include "lab/BacteriaResults.h"

#include "lab/LabTransaction.h"
#include "platform/db/DbError.h"

namespace lab {

namespace {

QString P(const char* name) { return QString::fromLatin1(name); }

// An id typed nowhere but taken from a chosen row: bound as a number, NULL when there is none.
QVariant idOrNull(const QString& id) {
    // Text that does not parse, including an empty string, becomes a NULL of integer type, while "
    // 12 " becomes 12 and "0" stays 0. In SQL an equality test against NULL is never true, so a
    // condition on such an id selects no row.
    bool ok = false;
    const qint64 v = id.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant(QMetaType::fromType<qint64>());
}

// Callers add further values to the returned set, so the names PYRQ, YBH and XJID must match the
// placeholders in their statements.
db::Params bacteriaKey(const QString& pyrq, const QString& ybh, const QString& xjid) {
    return {{P("PYRQ"), pyrq.trimmed()}, {P("YBH"), ybh.trimmed()}, {P("XJID"), idOrNull(xjid)}};
}

bool toNumber(const QVariant& v, double* out) {
    // A NULL bound is rejected before parsing, and the caller may use *out only when true is
    // returned.
    if (!v.isValid() || v.isNull())
        return false;
    bool ok = false;
    *out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

// Inserts a row of the bacteria (antibiotic or none), its texts copied from the bacteria's rows.
void insertRow(db::Connection& c, const BacteriaTarget& t, const QVariant& kssid) {
    const QVariant id = c.scalar(QStringLiteral("SELECT SEQ_JY_XJBGJG_BGJGID.NextVal FROM DUAL"));
    // The key serves both the new row's values and the subqueries that look up the bacteria's
    // existing texts.
    db::Params p = bacteriaKey(t.pyrq, t.ybh, t.xjid);
    p.insert(P("ID"), id);
    p.insert(P("KSS"), kssid);
    p.insert(P("GROUP"), idOrNull(t.group));
    p.insert(P("TIME"), t.time);
    // The values come from a SELECT on the sample's row with the smallest JYYWID, which limits the
    // insert to one row. Without a matching sample the SELECT yields nothing and no row is
    // inserted, with no error, which is why callers run requireSample first. MAX picks the text
    // from the bacteria's existing rows and gives NULL for its first row.
    c.exec(QStringLiteral(
               "INSERT INTO JY_XJBGJG (BGJGID, JYYWID, ZLXMID, PYRQ00, BGRQ00, BGSJ00, YBH000, XJID00, KSSID0, XJKSID, "
               "XJJG00, XJMS00, BGDH00) "
               "SELECT :ID, y.JYYWID, y.JYYWID, :PYRQ, :PYRQ, :TIME, :YBH, :XJID, :KSS, :GROUP, "
               "(SELECT MAX(b.XJJG00) FROM JY_XJBGJG b WHERE b.PYRQ00 = :PYRQ AND b.YBH000 = :YBH AND b.XJID00 = :XJID), "
               "(SELECT MAX(b.XJMS00) FROM JY_XJBGJG b WHERE b.PYRQ00 = :PYRQ AND b.YBH000 = :YBH AND b.XJID00 = :XJID), "
               "(SELECT MAX(b.BGDH00) FROM JY_XJBGJG b WHERE b.PYRQ00 = :PYRQ AND b.YBH000 = :YBH AND b.XJID00 = :XJID) "
               "FROM JY_YW0000 y WHERE y.JYYWID = (SELECT MIN(z.JYYWID) FROM JY_YW0000 z WHERE z.YBH000 = :YBH AND z.PYRQ00 = :PYRQ)"),
           p);
}

// Counts rows with and without an antibiotic, so a bacteria that has only its own texts is found
// too.
bool hasRow(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_XJBGJG WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH AND XJID00 = :XJID"),
                    bacteriaKey(pyrq, ybh, xjid))
               .toInt() > 0;
}

bool hasAntibiotic(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid, const QString& kssid) {
    db::Params p = bacteriaKey(pyrq, ybh, xjid);
    p.insert(P("KSS"), idOrNull(kssid));
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_XJBGJG WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH AND XJID00 = :XJID "
                                   "AND KSSID0 = :KSS"),
                    p)
               .toInt() > 0;
}

// Throws rather than returning a flag, so the surrounding work stops before its first insert. A
// sample whose state is empty is treated like one that does not exist.
void requireSample(db::Connection& c, const QString& pyrq, const QString& ybh) {
    if (SampleStateOf(c, pyrq, ybh).isEmpty())
        throw db::DbError(QStringLiteral("样本%1不存在").arg(ybh.trimmed()));
}

} // namespace

// Decided by the name of the instrument's linked group, which must contain 细菌; an instrument
// without a link counts as no.
bool IsBacteriaInstrument(db::Connection& c, const QString& instrument) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYYQZD q JOIN BM_JYZYZB z ON z.ZYZBID = q.ZYZBID "
                                   "WHERE q.YQDH00 = :YQDH AND z.ZYZBMC LIKE '%细菌%'"),
                    {{P("YQDH"), instrument.trimmed()}})
               .toInt() > 0;
}

// MIN makes one value out of several rows with the same number and date, and gives NULL, hence an
// empty string, when there are none.
QString SampleStateOf(db::Connection& c, const QString& pyrq, const QString& ybh) {
    return c.scalar(QStringLiteral("SELECT MIN(JGZT00) FROM JY_YW0000 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ"),
                    {{P("YBH"), ybh.trimmed()}, {P("PYRQ"), pyrq.trimmed()}})
        .toString()
        .trimmed();
}

// Compares exactly, so pass a trimmed state as SampleStateOf returns it. State 6, which
// ApproveBacteriaInDb sets, is not editable, nor is the empty state of an unknown sample.
bool BacteriaEditable(const QString& state) {
    return state == QLatin1String("4") || state == QLatin1String("5");
}

// Grouping folds a bacteria's antibiotic rows into one line, and MAX skips NULLs, so a text
// present on any row is shown. The left join keeps a bacteria missing from the dictionary, with an
// empty name. Lines are ordered by the smallest BGJGID among each bacteria's current rows.
QList<QVariantMap> BacteriaList(db::Connection& c, const QString& pyrq, const QString& ybh) {
    return c.rows(QStringLiteral(
                      "SELECT b.JYYWID, b.YBH000, b.PYRQ00, b.XJID00, MAX(b.XJMS00) XJMS00, MAX(b.XJJG00) XJJG00, "
                      "MAX(b.BGDH00) BGDH00, MAX(z.ZWMC00) ZWMC00 FROM JY_XJBGJG b LEFT JOIN JY_XJZD00 z ON z.XJID00 = b.XJID00 "
                      "WHERE b.PYRQ00 = :PYRQ AND b.YBH000 = :YBH GROUP BY b.JYYWID, b.YBH000, b.PYRQ00, b.XJID00 "
                      "ORDER BY MIN(b.BGJGID)"),
                  {{P("PYRQ"), pyrq.trimmed()}, {P("YBH"), ybh.trimmed()}});
}

// The inner join leaves out rows with no antibiotic, so a bacteria can be listed by BacteriaList
// and still give an empty result here.
QList<QVariantMap> AntibioticResults(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid) {
    auto rows = c.rows(QStringLiteral(
                           "SELECT k.ZWMC00, k.MCSX00, b.YMJG00, b.YMJGKB, b.YMSM00, b.JGBZ00, b.BGJGID, b.KSSID0, b.XJJG00 "
                           "FROM JY_XJBGJG b JOIN JY_KSSZD0 k ON k.KSSID0 = b.KSSID0 "
                           "WHERE b.PYRQ00 = :PYRQ AND b.YBH000 = :YBH AND b.XJID00 = :XJID ORDER BY k.XH0000, k.KSSID0"),
                       bacteriaKey(pyrq, ybh, xjid));
    // XH is a running number from 1 in the sorted order; it is not stored and changes when a row
    // is added or removed.
    int n = 0;
    for (auto& r : rows)
        r.insert(P("XH"), ++n);
    return rows;
}

QList<QVariantMap> CandidateAntibiotics(db::Connection& c, const QString& group, const QString& pyrq,
                                        const QString& ybh, const QString& xjid) {
    // Without a numeric group there is nothing to offer, so the query is skipped.
    if (idOrNull(group).isNull())
        return {};
    db::Params p = bacteriaKey(pyrq, ybh, xjid);
    p.insert(P("GROUP"), idOrNull(group));
    // NOT EXISTS drops antibiotics the bacteria already has, so the list depends on the current
    // results and has to be read again after adding or deleting one. Each candidate starts with
    // XY0000 as 'N'.
    return c.rows(QStringLiteral(
                      "SELECT k.KSSID0, k.ZWMC00, k.YWMC00, k.MCSX00, k.DW0000, 'N' XY0000 FROM JY_KSSZD0 k "
                      "JOIN JY_KSSFZ0 f ON f.KSSID0 = k.KSSID0 WHERE f.XJKSID = :GROUP AND NOT EXISTS (SELECT 1 FROM JY_XJBGJG b "
                      "WHERE b.PYRQ00 = :PYRQ AND b.YBH000 = :YBH AND b.XJID00 = :XJID AND b.KSSID0 = k.KSSID0) "
                      "ORDER BY k.XH0000, k.KSSID0"),
                  p);
}

BacteriaNames NamesOfBacteria(db::Connection& c, const QString& xjid) {
    BacteriaNames n;
    const db::Params p{{P("XJID"), idOrNull(xjid)}};
    // A bacteria linked to several genera gets the one with the smallest id. With no link the id
    // is empty, binds as NULL in the next query and leaves the genus name empty as well.
    n.genusId = c.scalar(QStringLiteral("SELECT MIN(JSID00) FROM JY_XJJSDY WHERE XJID00 = :XJID"), p).toString();
    n.genusName = c.scalar(QStringLiteral("SELECT JSMC00 FROM JY_JSZD00 WHERE JSID00 = :JS"), {{P("JS"), idOrNull(n.genusId)}})
                      .toString();
    n.bacteriaName = c.scalar(QStringLiteral("SELECT ZWMC00 FROM JY_XJZD00 WHERE XJID00 = :XJID"), p).toString();
    return n;
}

// Calling it again for the same bacteria adds nothing, since the row is inserted, with a NULL
// antibiotic, only when the bacteria has none at all.
bool EnsureBacteriaRow(db::Connection& c, const BacteriaTarget& t, QString* error) {
    return Committed(c, error, [&] {
        requireSample(c, t.pyrq, t.ybh);
        if (!hasRow(c, t.pyrq, t.ybh, t.xjid))
            insertRow(c, t, QVariant(QMetaType::fromType<qint64>()));
    });
}

bool AddAntibiotics(db::Connection& c, const BacteriaTarget& t, const QStringList& antibiotics, QString* error) {
    return Committed(c, error, [&] {
        requireSample(c, t.pyrq, t.ybh);
        // With an empty list this does the same as EnsureBacteriaRow. With antibiotics given, no
        // separate row is needed, because each inserted row also carries the bacteria.
        if (antibiotics.isEmpty() && !hasRow(c, t.pyrq, t.ybh, t.xjid))
            insertRow(c, t, QVariant(QMetaType::fromType<qint64>()));
        // The check runs before each insert and sees the rows added earlier in the loop, so a list
        // of "5", "5" adds one row.
        for (const QString& kss : antibiotics)
            if (!hasAntibiotic(c, t.pyrq, t.ybh, t.xjid, kss))
                insertRow(c, t, idOrNull(kss));
    });
}

// Deletes the row even if it is the bacteria's last one, in which case the bacteria leaves the
// list too; DeleteAntibioticResult keeps it.
bool RemoveAntibiotic(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid,
                      const QString& kssid, QString* error) {
    db::Params p = bacteriaKey(pyrq, ybh, xjid);
    p.insert(P("KSS"), idOrNull(kssid));
    return Committed(c, error, [&] {
        c.exec(QStringLiteral("DELETE FROM JY_XJBGJG WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH AND XJID00 = :XJID AND KSSID0 = :KSS"),
               p);
    });
}

bool UpdateBacteriaField(db::Connection& c, BacteriaField field, const QString& pyrq, const QString& ybh,
                         const QString& xjid, const QString& value, QString* error) {
    // The column name is put into the SQL text, since a name cannot be bound; it comes from these
    // fixed literals, while the value stays a bound parameter.
    const char* column = field == BacteriaField::Result ? "XJJG00" : field == BacteriaField::Remark ? "XJMS00" : "BGDH00";
    db::Params p = bacteriaKey(pyrq, ybh, xjid);
    p.insert(P("V"), db::textOrNull(value));
    return Committed(c, error, [&] {
        // The condition names no antibiotic on purpose: all rows of the bacteria must carry the
        // same text, or the MAX in BacteriaList and insertRow could pick an outdated one.
        c.exec(QStringLiteral("UPDATE JY_XJBGJG SET %1 = :V WHERE XJID00 = :XJID AND PYRQ00 = :PYRQ AND YBH000 = :YBH")
                   .arg(QLatin1String(column)),
               p);
    });
}

// Moves all rows of the bacteria to the new id at once, so antibiotics, measured values and texts
// go along unchanged.
bool ReplaceBacteria(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid,
                     const QString& newXjid, QString* error) {
    db::Params p = bacteriaKey(pyrq, ybh, xjid);
    p.insert(P("NEW"), idOrNull(newXjid));
    return Committed(c, error, [&] {
        c.exec(QStringLiteral("UPDATE JY_XJBGJG SET XJID00 = :NEW WHERE XJID00 = :XJID AND PYRQ00 = :PYRQ AND YBH000 = :YBH"), p);
    });
}

// Unlike the bacteria's texts, these values belong to one row, so BGJGID alone selects it.
bool UpdateAntibioticField(db::Connection& c, AntibioticField field, const QString& bgjgid, const QString& value,
                           QString* error) {
    const char* column = field == AntibioticField::Mic            ? "YMJG00"
                         : field == AntibioticField::ZoneDiameter ? "YMJGKB"
                         : field == AntibioticField::Sensitivity  ? "YMSM00"
                                                                  : "JGBZ00";
    return Committed(c, error, [&] {
        c.exec(QStringLiteral("UPDATE JY_XJBGJG SET %1 = :V WHERE BGJGID = :ID").arg(QLatin1String(column)),
               {{P("V"), db::textOrNull(value)}, {P("ID"), idOrNull(bgjgid)}});
    });
}

// An empty optional means that no breakpoints are defined for the pair; a returned pair may still
// hold NULL in either bound.
std::optional<Breakpoints> BreakpointsOf(db::Connection& c, const QString& xjid, const QString& kssid) {
    const auto rows = c.rows(c.limitRows(QStringLiteral("SELECT XX0000, SX0000 FROM JY_YMJGDY WHERE XJID00 = :XJID "
                                                        "AND KSSID0 = :KSS"),
                                         1),
                             {{P("XJID"), idOrNull(xjid)}, {P("KSS"), idOrNull(kssid)}});
    if (rows.isEmpty())
        return std::nullopt;
    return Breakpoints{rows.first().value(P("XX0000")), rows.first().value(P("SX0000"))};
}

QString SensitivityCategory(const QString& diameter, const std::optional<Breakpoints>& breakpoints) {
    if (!breakpoints)
        return {};
    bool ok = false;
    const double d = diameter.trimmed().toDouble(&ok);
    if (!ok)
        return {};
    double lower = 0, upper = 0;
    const bool hasLower = toNumber(breakpoints->lower, &lower);
    // An upper bound of 0 counts as missing; otherwise each diameter from 0 up would be S. With 14
    // and 0, a diameter of 10 still gives R, but 16 gives nothing.
    const bool hasUpper = toNumber(breakpoints->upper, &upper) && upper != 0;
    QString category;
    if (hasLower && d <= lower)
        category = QStringLiteral("R");
    if (hasLower && hasUpper && d > lower && d < upper)
        category = QStringLiteral("I");
    // Tested last, so S wins if both outer tests hold: with both bounds at 15, a diameter of 15
    // ends as S.
    if (hasUpper && d >= upper)
        category = QStringLiteral("S");
    return category;
}

ZoneOutcome ApplyZoneDiameter(db::Connection& c, const QString& bgjgid, const QString& xjid, const QString& kssid,
                              const QString& diameter) {
    ZoneOutcome out;
    // Names the step under way, so the catch block can tell which one failed; it has to be changed
    // before the next statement runs.
    QString step = QStringLiteral("更新MIC结果失败！");
    try {
        const std::optional<Breakpoints> bp = BreakpointsOf(c, xjid, kssid);
        out.noBreakpoints = !bp;
        // Category and flags are filled before anything is written, so they may be set even when
        // the save fails; ok has to be checked first.
        out.category = SensitivityCategory(diameter, bp);
        out.interpreted = !out.category.isEmpty();
        const QVariant id = idOrNull(bgjgid);
        c.exec(QStringLiteral("UPDATE JY_XJBGJG SET YMJGKB = :V WHERE BGJGID = :ID"), {{P("V"), db::textOrNull(diameter)}, {P("ID"), id}});
        step = QStringLiteral("更新敏感度失败！");
        // Written even when the category is empty, so that the category of an earlier diameter
        // does not stay beside the new one.
        c.exec(QStringLiteral("UPDATE JY_XJBGJG SET YMSM00 = :V WHERE BGJGID = :ID"),
               {{P("V"), db::textOrNull(out.category)}, {P("ID"), id}});
        // Diameter and category are committed together; if either update or the commit fails,
        // neither is kept. A failing commit is reported with the sensitivity text.
        c.commit();
        out.ok = true;
    } catch (const db::DbError& e) {
        c.rollback();
        out.failure = step;
        out.error = e.message();
    }
    return out;
}

bool DeleteAntibioticResult(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid,
                            const QString& kssid, QString* error) {
    db::Params p = bacteriaKey(pyrq, ybh, xjid);
    return Committed(c, error, [&] {
        // Counts all rows of the bacteria, including one without an antibiotic. KSS joins the
        // parameters only afterwards, as this statement has no placeholder for it.
        const int rows = c.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_XJBGJG WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH "
                                                 "AND XJID00 = :XJID"),
                                  p)
                             .toInt();
        p.insert(P("KSS"), idOrNull(kssid));
        // With two rows, one is deleted and the other still carries the bacteria. With a single
        // row, deleting would lose the bacteria and its texts, so the antibiotic is set to 0 and
        // its values are cleared instead.
        if (rows > 1)
            c.exec(QStringLiteral("DELETE FROM JY_XJBGJG WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH AND XJID00 = :XJID "
                                  "AND KSSID0 = :KSS"),
                   p);
        else
            c.exec(QStringLiteral("UPDATE JY_XJBGJG SET KSSID0 = 0, YMJG00 = NULL, YMJGKB = NULL, YMSM00 = NULL "
                                  "WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH AND XJID00 = :XJID AND KSSID0 = :KSS"),
                   p);
    });
}

// Removes the bacteria with all its antibiotic rows; the sample's comments are in another table
// and stay.
bool DeleteBacteriaResult(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid,
                          QString* error) {
    return Committed(c, error, [&] {
        c.exec(QStringLiteral("DELETE FROM JY_XJBGJG WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH AND XJID00 = :XJID"),
               bacteriaKey(pyrq, ybh, xjid));
    });
}

std::optional<BacteriaComments> LoadBacteriaComments(db::Connection& c, const QString& pyrq, const QString& ybh) {
    const auto rows = c.rows(QStringLiteral("SELECT LCPY00, ZJPY00, BZ0000 FROM JY_XJJGPY WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH"),
                             {{P("PYRQ"), pyrq.trimmed()}, {P("YBH"), ybh.trimmed()}});
    // No row is reported as an empty optional, which lets the caller tell it from a saved row
    // whose texts are empty.
    if (rows.isEmpty())
        return std::nullopt;
    const auto& r = rows.first();
    return BacteriaComments{r.value(P("LCPY00")).toString(), r.value(P("ZJPY00")).toString(), r.value(P("BZ0000")).toString()};
}

// Looks by patient and date, not by sample number, so the comment may come from another sample of
// the same patient that day.
QString SpecimenCommentOfPatient(db::Connection& c, const QString& pyrq, const QString& patientNo) {
    if (patientNo.trimmed().isEmpty())
        return {};
    return c.scalar(QStringLiteral("SELECT MIN(BBBZ00) FROM JY_YW0000 WHERE ZYHGHH = :NO AND PYRQ00 = :PYRQ "
                                   "AND BBBZ00 IS NOT NULL AND TRIM(BBBZ00) <> ''"),
                    {{P("NO"), patientNo.trimmed()}, {P("PYRQ"), pyrq.trimmed()}})
        .toString();
}

bool SaveBacteriaCommentsInDb(db::Connection& c, const QString& pyrq, const QString& ybh, const BacteriaComments& comments,
                              QString* error) {
    const db::Params p{{P("PYRQ"), pyrq.trimmed()},
                       {P("YBH"), ybh.trimmed()},
                       {P("LC"), db::textOrNull(comments.clinical.trimmed())},
                       {P("ZJ"), db::textOrNull(comments.expert.trimmed())},
                       {P("BZ"), db::textOrNull(comments.remark.trimmed())}};
    return Committed(c, error, [&] {
        // The count decides between update and insert, so repeated saves keep to one row per
        // sample. It runs within the same Committed work as the write.
        const int have = c.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_XJJGPY WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH"),
                                  {{P("PYRQ"), pyrq.trimmed()}, {P("YBH"), ybh.trimmed()}})
                             .toInt();
        if (have > 0)
            c.exec(QStringLiteral("UPDATE JY_XJJGPY SET LCPY00 = :LC, ZJPY00 = :ZJ, BZ0000 = :BZ "
                                  "WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH"),
                   p);
        else
            c.exec(QStringLiteral("INSERT INTO JY_XJJGPY (PYRQ00, YBH000, LCPY00, ZJPY00, BZ0000) VALUES (:PYRQ, :YBH, :LC, :ZJ, :BZ)"),
                   p);
    });
}

// The code must match exactly apart from surrounding blanks; an unknown code gives an empty
// optional, not an empty text.
std::optional<QString> ExpertCommentText(db::Connection& c, const QString& code) {
    const auto rows = c.rows(QStringLiteral("SELECT ZJPYNR FROM JY_XJZJPY WHERE INFORNO = :CODE"), {{P("CODE"), code.trimmed()}});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(P("ZJPYNR")).toString();
}

QStringList BacteriaResultTexts(db::Connection& c) {
    QStringList out;
    for (const auto& r : c.rows(QStringLiteral("SELECT MC0000 FROM JY_DYFZB0 WHERE LB0000 = '3' ORDER BY MC0000")))
        out << r.value(P("MC0000")).toString();
    return out;
}

bool ApproveBacteriaInDb(db::Connection& c, const ApprovalInput& in, QString* error) {
    const db::Params sample{{P("YBH"), in.ybh.trimmed()}, {P("PYRQ"), in.pyrq.trimmed()}};
    // Both updates belong to one unit of work, so the sample's state and the approver on its
    // result rows change together. The sample's present state is not tested here, so the caller
    // has to decide whether approval is allowed.
    return Committed(c, error, [&] {
        db::Params p = sample;
        p.insert(P("BB"), db::textOrNull(in.specimenType.trimmed()));
        p.insert(P("BZ"), db::textOrNull(in.remark));
        p.insert(P("USR"), in.userId);
        p.insert(P("JZ"), in.urgent ? QStringLiteral("Y") : QStringLiteral("N"));
        p.insert(P("BBSM"), db::textOrNull(in.condition.trimmed()));
        p.insert(P("BBBZ"), db::textOrNull(in.comment.trimmed()));
        // Date and time come from the database server's clock, so workstations with differing
        // clocks still record consistent times.
        c.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '6', BBID00 = :BB, DYBZ00 = :BZ, BGJYR0 = :USR, "
                              "CBGRQ0 = TO_CHAR(SYSDATE, 'YYYYMMDD'), CBGSJ0 = TO_CHAR(SYSDATE, 'HH24:MI:SS'), YXBZ00 = :JZ, "
                              "BBBZ00 = :BBBZ, BBSM00 = :BBSM WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ"),
               p);
        // Puts the approver on the result rows of all bacteria of the sample; a sample without any
        // is still approved, as this update then just matches nothing.
        c.exec(QStringLiteral("UPDATE JY_XJBGJG SET SHR000 = :USR WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ"),
               {{P("USR"), in.userId}, {P("YBH"), in.ybh.trimmed()}, {P("PYRQ"), in.pyrq.trimmed()}});
    });
}

} // namespace lab
