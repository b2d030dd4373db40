/*
 * Gives requests a sample number and ties the instrument's result rows in JY_JYJG00_TEMP to them.
 * There are two ways in: by barcode, where CheckBarcodeState decides and ArrangeSample sets state
 * '4', and by matching, where ConfirmMatch sets state '5' on chosen requests and TakeBackRequest
 * undoes it. Both go through BindReportItem, which works whether the instrument's results arrived
 * before or after the request. SendResults and CopyApprovedResults move or copy results between
 * sample numbers. The writing functions each commit at their end, and a DbError in them leads to a
 * rollback and a failure result.
 */
#include "lab/SampleArrangement.h"

#include "app/MessageService.h"
#include "lab/LabTypes.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

namespace lab {

namespace {

QString P(const char* name) { return QString::fromLatin1(name); }

// The instrument's own report items and those of its substitute.
const char* const kInstrumentItem =
    "(v.YQDH00 = :YQDH OR v.YQDH00 = (SELECT COALESCE(q.FROMYQ, '11') FROM JY_JYYQZD q WHERE q.YQDH00 = :YQDH))";

void ShowError(const QString& summary, const QString& error) {
    ShowMessageDialog(LabWindowCaption(), summary, error);
}

} // namespace

// Pads the number with zeros to four digits behind the instrument's code: "07" and "12" give
// "070012". A number longer than four digits is not cut.
QString SampleNumber(const QString& instrument, const QString& number) {
    return instrument + number.trimmed().rightJustified(4, u'0');
}

// The result is placed straight into IN (...) of the SQL text, so only parts that parse as numbers
// get through: "12, x,,15" gives "12,15". With nothing left it returns "0", because an empty IN ()
// would not be valid SQL.
QString RequestItemList(const QString& instrumentRequestItems) {
    QStringList ids;
    for (const QString& part : instrumentRequestItems.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids << QString::number(id);
    }
    if (ids.isEmpty())
        ids << QStringLiteral("0");
    return ids.join(u',');
}

// --- arrangement ------------------------------------------------------------------------------

ArrangeOutcome CheckBarcodeState(db::Connection& c, const ArrangeInput& in) {
    const auto rows = c.rows(QStringLiteral("SELECT JYYWID, YJDJH0, JGZT00, MZZYBZ, SFTJ00 FROM JY_YW0000 "
                                            "WHERE TXM000 = :TXM AND SGCJQZ = :QZ AND ZLXMID IN (%1) ORDER BY JYYWID")
                                 .arg(RequestItemList(in.requestItems)),
                             {{P("TXM"), in.barcode.trimmed()}, {P("QZ"), in.prefix.trimmed()}});
    if (rows.isEmpty())
        return ArrangeOutcome::UnknownBarcode;
    const QString state = rows.first().value(P("JGZT00")).toString().trimmed();
    const bool inpatient = rows.first().value(P("MZZYBZ")).toString().trimmed() == QLatin1String("1");
    if (state.isEmpty() || state == QLatin1String("0"))
        return ArrangeOutcome::NotCollected;
    // Collected but not signed in is enough for other patients, while an inpatient's specimen
    // (MZZYBZ '1') has to be signed in first.
    if (state == QLatin1String("1"))
        return inpatient ? ArrangeOutcome::NotSignedIn : ArrangeOutcome::Arranged;
    if (state == QLatin1String("2"))
        return ArrangeOutcome::Arranged;
    if (state == QLatin1String("3"))
        return ArrangeOutcome::Returned;
    if (state == QLatin1String("7"))
        return ArrangeOutcome::Cancelled;
    // Whatever is left counts as arranged already, which takes in the matched state '5' and the
    // approved and printed states as well as '4'.
    return ArrangeOutcome::AlreadyArranged;
}

// Arranged and Failed give an empty text: the first needs no message, and for the second
// ArrangeSample has already shown the database error. They are listed instead of covered by a
// default, so the compiler can warn about a new outcome that has no text.
QString ArrangeMessage(ArrangeOutcome outcome) {
    switch (outcome) {
    case ArrangeOutcome::UnknownBarcode: return QStringLiteral("该条码不存在!");
    case ArrangeOutcome::NotCollected: return QStringLiteral("标本未采集!");
    case ArrangeOutcome::NotSignedIn: return QStringLiteral("标本未签收，请签收标本！");
    case ArrangeOutcome::Returned: return QStringLiteral("标本已退回!");
    case ArrangeOutcome::AlreadyArranged: return QStringLiteral("标本已排样!");
    case ArrangeOutcome::Cancelled: return QStringLiteral("标本已撤消!");
    case ArrangeOutcome::NumberInUse: return QStringLiteral("样本号已在用!");
    case ArrangeOutcome::NoReportItems: return QStringLiteral("申请项目没有对应检测项目不能排样！请联系管理员维护后再操作！");
    case ArrangeOutcome::Arranged:
    case ArrangeOutcome::Failed: break;
    }
    return {};
}

// Gives one line per request item, indented by three blanks, ready to stand below a message. The
// joins are inner ones, so an item without a row in BM_ZLZD00 is left out.
QString RequestItemNamesOfBarcode(db::Connection& c, const QString& barcode, const QString& prefix) {
    QString out;
    for (const auto& r : c.rows(QStringLiteral("SELECT z.ZLXMJC FROM JY_YW0000 y JOIN JY_YWMX00 m ON m.JYYWID = y.JYYWID "
                                               "JOIN BM_ZLZD00 z ON z.ZLXMID = m.ZLXMID WHERE y.TXM000 = :TXM "
                                               "AND y.SGCJQZ = :QZ ORDER BY y.JYYWID"),
                                {{P("TXM"), barcode.trimmed()}, {P("QZ"), prefix.trimmed()}}))
        out += QStringLiteral("   ") + r.value(P("ZLXMJC")).toString() + u'\n';
    return out;
}

// Same layout as RequestItemNamesOfBarcode, but for a single request and in no fixed order.
QString RequestItemNamesOfRequest(db::Connection& c, const QString& jyywid) {
    QString out;
    for (const auto& r : c.rows(QStringLiteral("SELECT z.ZLXMJC FROM JY_YWMX00 m JOIN BM_ZLZD00 z ON z.ZLXMID = m.ZLXMID "
                                               "WHERE m.JYYWID = :ID"),
                                {{P("ID"), jyywid}}))
        out += QStringLiteral("   ") + r.value(P("ZLXMJC")).toString() + u'\n';
    return out;
}

namespace {

// Adds the sample's row of a report item unless it has one, then binds the row to the request.
void BindReportItem(db::Connection& c, const QVariantMap& item, const QString& ybh, const QString& pyrq,
                    const QVariant& barcode, const QString& instrument, bool madeHere) {
    // The default result of the report item. It goes into a new row as both JYJG00 and YSJYJG; an
    // empty one is stored as null, so that it does not pass for a result.
    const QString qsz = item.value(P("QSZ000")).toString().trimmed();
    const db::Params p{{P("ID"), item.value(P("JYYWID"))},
                       {P("YBH"), ybh},
                       {P("PYRQ"), pyrq},
                       {P("TXM"), barcode},
                       {P("ZL"), item.value(P("ZLXMID"))},
                       {P("BG"), item.value(P("BGXMID"))},
                       {P("QSZ"), db::textOrNull(qsz)},
                       {P("DW"), item.value(P("DW0000"))},
                       {P("YQDH"), instrument}};
    // The insert does nothing when the instrument has already delivered this item, which keeps one
    // row per item and sample. FSBZ00 is set only here, so madeHere has no effect on a row that
    // was there before.
    c.exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, TXM000, FSBZ00, ZLXMID, BGXMID, JYJG00, "
                          "YSJYJG, JGDW00, YQDH00) SELECT :ID, :YBH, :PYRQ, :TXM, %1, :ZL, :BG, :QSZ, :QSZ, :DW, :YQDH "
                          "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM JY_JYJG00_TEMP WHERE YBH000 = :YBH "
                          "AND PYRQ00 = :PYRQ AND BGXMID = :BG)")
               .arg(madeHere ? QStringLiteral("'Y'") : QStringLiteral("NULL")),
           p);
    // Runs for new and existing rows alike. COALESCE protects a delivered result: a row holding
    // "5.2" keeps it when the default is "0", and only a null takes the default. If two requests
    // yield the same item, the row ends up bound to the one handled last, which is the higher
    // JYYWID in the callers' order.
    c.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYYWID = :ID, TXM000 = :TXM, SFDY00 = 'Y', ZLXMID = :ZL, "
                          "JYJG00 = COALESCE(JYJG00, :QSZ), JGDW00 = :DW, YQDH00 = :YQDH "
                          "WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ AND BGXMID = :BG"),
           p);
}

} // namespace

// Shows the message for a refusal by state itself, but none after ArrangeSample, which reports its
// own refusals and errors.
ArrangeOutcome ArrangeByBarcode(db::Connection& c, const ArrangeInput& in) {
    const ArrangeOutcome state = CheckBarcodeState(c, in);
    if (state != ArrangeOutcome::Arranged) {
        if (state == ArrangeOutcome::NotSignedIn)
            Messages().showBox(ArrangeMessage(state), QStringLiteral("提示"), MessageService::Icon::Warning);
        else
            ShowPlainMessage(ArrangeMessage(state));
        return state;
    }
    ArrangeOutcome outcome = ArrangeOutcome::Arranged;
    ArrangeSample(c, in, &outcome);
    return outcome;
}

// Takes the number, binds the report items and commits, or leaves everything as it was. It does
// not look at the barcode's state the way CheckBarcodeState does; its UPDATE just skips requests
// not in state '1' or '2'. in.urgent can mark a request urgent but never clears a mark that is
// already stored.
bool ArrangeSample(db::Connection& c, const ArrangeInput& in, ArrangeOutcome* outcome) {
    // Lets each refusal set the outcome and return false in one statement, also when the caller
    // passed no outcome.
    auto refused = [outcome](ArrangeOutcome why) {
        if (outcome)
            *outcome = why;
        return false;
    };
    const QString items = RequestItemList(in.requestItems);
    const db::Params sample{{P("YBH"), in.sampleNumber}, {P("PYRQ"), in.listDate}};
    try {
        // Any request holding the number on that date blocks it, whatever its state. This is
        // stricter than SampleNumberTaken, which counts certain states only.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ"), sample).toInt() > 0) {
            ShowPlainMessage(ArrangeMessage(ArrangeOutcome::NumberInUse));
            return refused(ArrangeOutcome::NumberInUse);
        }
        // Only the barcode's requests that wait for arrangement take the number: a request of the
        // same barcode that is already arranged, approved or returned keeps what it has.
        c.exec(QStringLiteral("UPDATE JY_YW0000 SET YBH000 = :YBH, YQDH00 = :YQDH, "
                              "YXBZ00 = CASE WHEN YXBZ00 = 'Y' THEN 'Y' ELSE :URG END, BGR000 = :USR, PYRQ00 = :PYRQ, "
                              "PYSJ00 = TO_CHAR(SYSDATE, 'HH24:MI:SS'), JGZT00 = '4' "
                              "WHERE TXM000 = :TXM AND SGCJQZ = :QZ AND ZLXMID IN (%1) AND JGZT00 IN ('1', '2')")
                   .arg(items),
               {{P("YBH"), in.sampleNumber},
                {P("YQDH"), in.instrument},
                {P("URG"), in.urgent ? QStringLiteral("Y") : QStringLiteral("N")},
                {P("USR"), in.userId},
                {P("PYRQ"), in.listDate},
                {P("TXM"), in.barcode.trimmed()},
                {P("QZ"), in.prefix.trimmed()}});
        // Has to run after the update, since it finds the requests by the number and date they
        // have just been given. Items count when they belong to the instrument or to its
        // substitute FROMYQ, for which '11' stands in when that column is null.
        const auto reportItems =
            c.rows(QStringLiteral("SELECT v.JYYWID, v.ZLXMID, v.BGXMID, v.QSZ000, v.DW0000 FROM VW_JY_YWBG00 v "
                                  "JOIN JY_YW0000 y ON y.JYYWID = v.JYYWID "
                                  "WHERE y.TXM000 = :TXM AND y.SGCJQZ = :QZ AND y.YBH000 = :YBH AND y.PYRQ00 = :PYRQ "
                                  "AND v.ZLXMID IN (%1) AND %2 ORDER BY v.JYYWID, v.BGXMID")
                       .arg(items, QString::fromLatin1(kInstrumentItem)),
                   {{P("TXM"), in.barcode.trimmed()},
                    {P("QZ"), in.prefix.trimmed()},
                    {P("YBH"), in.sampleNumber},
                    {P("PYRQ"), in.listDate},
                    {P("YQDH"), in.instrument}});
        // A sample without a single report item for this instrument could never receive a result,
        // so the number is given back. In bacteria mode this is allowed, and the sample is
        // arranged with no rows bound.
        if (reportItems.isEmpty() && !in.bacteriaMode) {
            const QString names = RequestItemNamesOfBarcode(c, in.barcode, in.prefix);
            c.rollback();
            ShowPlainMessage(ArrangeMessage(ArrangeOutcome::NoReportItems) + QStringLiteral("\n\n") + names);
            return refused(ArrangeOutcome::NoReportItems);
        }
        // All items get the one scanned barcode, and false leaves FSBZ00 null in the rows added
        // here.
        for (const QVariantMap& item : reportItems)
            BindReportItem(c, item, in.sampleNumber, in.listDate, in.barcode.trimmed(), in.instrument, false);
        c.commit();
        if (outcome)
            *outcome = ArrangeOutcome::Arranged;
        return true;
    } catch (const db::DbError& e) {
        c.rollback();
        ShowError(QStringLiteral("出错"), e.message());
        return refused(ArrangeOutcome::Failed);
    }
}

// --- matching ---------------------------------------------------------------------------------

QList<QVariantMap> MatchingRequests(db::Connection& c, const QString& patientClass, const QString& number,
                                    const QString& instrument) {
    // JGZT00 is compared as text, so '0', '1' and '2' pass and a null state does not. EXISTS asks
    // for at least one report item of this very instrument; the substitute is not considered here,
    // unlike in RequestYieldsInstrumentItem. The left join keeps requests whose item has no name.
    return c.rows(QStringLiteral("SELECT 'N' SFXY00, a.*, z.ZLXMJC FROM VW_JY_YW0000 a "
                                 "LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = a.ZLXMID "
                                 "WHERE a.JGZT00 < '3' AND COALESCE(TRIM(a.SFBZ00), ' ') <> '6' AND a.ZYHGHH = :NO "
                                 "AND a.MZZYBZ = :MZZY AND EXISTS (SELECT 1 FROM VW_JY_YWBG00 b JOIN JY_BGXMZD x "
                                 "ON x.BGXMID = b.BGXMID WHERE b.JYYWID = a.JYYWID AND x.YQDH00 = :YQDH) "
                                 "ORDER BY a.SQRQ00 DESC, a.JYYWID"),
                  {{P("NO"), number.trimmed()}, {P("MZZY"), patientClass}, {P("YQDH"), instrument}});
}

// Looks at requests only. Results the instrument has delivered under the number do not make it
// taken, as those are the ones a match is meant to bind.
bool SampleNumberTaken(db::Connection& c, const QString& sampleNumber, const QString& listDate) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ "
                                   "AND JGZT00 IN ('4', '5', '6', '8', '9')"),
                    {{P("YBH"), sampleNumber}, {P("PYRQ"), listDate}})
               .toInt() > 0;
}

// Uses the same instrument condition as ConfirmMatch, so a false here means that a match would
// bind no report item for this request.
bool RequestYieldsInstrumentItem(db::Connection& c, const QString& jyywid, const QString& instrument) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM VW_JY_YWBG00 v WHERE v.JYYWID = :ID AND %1")
                        .arg(QString::fromLatin1(kInstrumentItem)),
                    {{P("ID"), jyywid}, {P("YQDH"), instrument}})
               .toInt() > 0;
}

// The request map must be the row as it was listed before the match, because its YBH000, PYRQ00
// and JGZT00 are what gets written back. A request listed in state '2' without a number and
// matched since then goes from '5' back to '2' with a null number. The result rows stay under the
// sample number and lose only their binding.
bool TakeBackRequest(db::Connection& c, const QVariantMap& request, QString* error) {
    const QString id = request.value(P("JYYWID")).toString();
    // JYYWID 0 is shared by every result without a request, so the condition JYYWID > 0 below
    // keeps an id of 0 from resetting the rows of unrelated samples. The state condition of the
    // second update leaves an approved request as it is.
    try {
        // The results bound to the request under the number it holds now.
        c.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYYWID = 0, SFDY00 = 'N', ZLXMID = NULL, TXM000 = NULL, "
                              "CKXX00 = NULL, CKSX00 = NULL, CKFW00 = NULL, JGZCBZ = NULL, JJZSX0 = NULL, JJZXX0 = NULL, "
                              "SFCJJZ = NULL WHERE JYYWID = :ID AND JYYWID > 0"),
               {{P("ID"), id}});
        // Back to the state, number and date it had when it was listed for matching.
        c.exec(QStringLiteral("UPDATE JY_YW0000 SET YBH000 = :YBH, PYRQ00 = :PYRQ, JGZT00 = :ZT WHERE JYYWID = :ID "
                              "AND JGZT00 IN ('0', '1', '2', '5')"),
               {{P("ID"), id},
                {P("YBH"), db::textOrNull(request.value(P("YBH000")).toString().trimmed())},
                {P("PYRQ"), db::textOrNull(request.value(P("PYRQ00")).toString().trimmed())},
                {P("ZT"), request.value(P("JGZT00")).toString().trimmed().isEmpty()
                              ? QStringLiteral("0")
                              : request.value(P("JGZT00")).toString().trimmed()}});
        c.commit();
        return true;
    } catch (const db::DbError& e) {
        c.rollback();
        if (error)
            *error = e.message();
        return false;
    }
}

// Binds all the given requests to one sample number in state '5'. Neither the state of the
// requests nor the use of the number is checked here, so the caller has to settle both beforehand,
// for instance with SampleNumberTaken.
bool ConfirmMatch(db::Connection& c, const QStringList& jyywids, const QString& sampleNumber, const QString& listDate,
                  const QString& instrument, qint64 userId, QString* error) {
    QStringList ids;
    // The ids become part of the SQL text, so each is turned into a number first.
    for (const QString& id : jyywids)
        ids << QString::number(id.toLongLong());
    // Nothing chosen counts as success, and the database is not touched.
    if (ids.isEmpty())
        return true;
    const QString list = ids.join(u',');
    try {
        // Requests under one number share one specimen type: the first filled BBID00 in order of
        // JYYWID is written to all of them. If none has one, a null is bound and COALESCE leaves
        // each request's own value.
        const QVariant bbid = c.scalar(c.limitRows(QStringLiteral("SELECT BBID00 FROM JY_YW0000 WHERE JYYWID IN (%1) "
                                                                  "AND COALESCE(TRIM(BBID00), '') <> '' ORDER BY JYYWID")
                                                       .arg(list),
                                                   1));
        c.exec(QStringLiteral("UPDATE JY_YW0000 SET YBH000 = :YBH, YQDH00 = :YQDH, BGR000 = :USR, PYRQ00 = :PYRQ, "
                              "PYSJ00 = TO_CHAR(SYSDATE, 'HH24:MI:SS'), JGZT00 = '5', BBID00 = COALESCE(:BB, BBID00) "
                              "WHERE JYYWID IN (%1)")
                   .arg(list),
               {{P("YBH"), sampleNumber},
                {P("YQDH"), instrument},
                {P("USR"), userId},
                {P("PYRQ"), listDate},
                {P("BB"), bbid.isValid() && !bbid.isNull() ? bbid : QVariant(QMetaType(QMetaType::QString))}});
        // Unlike in ArrangeSample, finding no item here is no reason to refuse; the requests still
        // take the number.
        const auto items = c.rows(QStringLiteral("SELECT v.JYYWID, v.ZLXMID, v.BGXMID, v.QSZ000, v.DW0000, v.TXM000 "
                                                 "FROM VW_JY_YWBG00 v WHERE v.JYYWID IN (%1) AND %2 "
                                                 "ORDER BY v.JYYWID, v.BGXMID")
                                      .arg(list, QString::fromLatin1(kInstrumentItem)),
                                  {{P("YQDH"), instrument}});
        // Matched requests can have different barcodes or none, so each row takes the barcode of
        // its own request. True marks the rows added here with FSBZ00 'Y'.
        for (const QVariantMap& item : items)
            BindReportItem(c, item, sampleNumber, listDate, db::textOrNull(item.value(P("TXM000")).toString().trimmed()),
                           instrument, true);
        // Bacteria recorded under the number belong to the matched request (the first one ticked,
        // by its id) and its request item from now on.
        qint64 first = ids.first().toLongLong();
        // Takes the smallest id whatever the order of the list: 31 and 28 give 28.
        for (const QString& id : ids)
            first = qMin(first, id.toLongLong());
        c.exec(QStringLiteral("UPDATE JY_XJBGJG SET JYYWID = :ID, ZLXMID = (SELECT ZLXMID FROM JY_YW0000 WHERE JYYWID = :ID) "
                              "WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ"),
               {{P("ID"), first}, {P("YBH"), sampleNumber}, {P("PYRQ"), listDate}});
        c.commit();
        return true;
    } catch (const db::DbError& e) {
        c.rollback();
        if (error)
            *error = e.message();
        return false;
    }
}

// --- send and copy ----------------------------------------------------------------------------

SendOutcome SendResults(db::Connection& c, const QString& source, const QString& target, const QString& listDate) {
    // Without this check a sample sent to itself would lose its results, because the source rows
    // are deleted at the end.
    if (source == target) {
        ShowPlainMessage(QStringLiteral("源样本和目标样本相同!"));
        return SendOutcome::SameSample;
    }
    const db::Params p{{P("SRC"), source}, {P("TGT"), target}, {P("PYRQ"), listDate}};
    try {
        // Results may only be sent away from a number that no request holds; otherwise that
        // request would be left without them.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YBH000 = :SRC AND PYRQ00 = :PYRQ"), p).toInt() > 0) {
            ShowPlainMessage(QStringLiteral("源样本为在用样本!"));
            return SendOutcome::SourceInUse;
        }
        // Adds the items the target lacks, bound to no request. With items 1 and 2 in the source
        // and 2 and 3 in the target, this adds 1; the update then overwrites 2, and 3 stays as it
        // was.
        c.exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, TXM000, FSBZ00, ZLXMID, BGXMID, JYJG00, "
                              "YSJYJG, JGDW00, YQDH00) SELECT 0, :TGT, :PYRQ, NULL, 'Y', 0, s.BGXMID, s.JYJG00, s.YSJYJG, "
                              "s.JGDW00, s.YQDH00 FROM JY_JYJG00_TEMP s WHERE s.YBH000 = :SRC AND s.PYRQ00 = :PYRQ "
                              "AND NOT EXISTS (SELECT 1 FROM JY_JYJG00_TEMP t WHERE t.YBH000 = :TGT AND t.PYRQ00 = :PYRQ "
                              "AND t.BGXMID = s.BGXMID)"),
               p);
        // Refers to the row being updated through its BGXMID, so every subselect reads the
        // source's row of the same item.
        const QString from = QStringLiteral("FROM JY_JYJG00_TEMP s WHERE s.YBH000 = :SRC AND s.PYRQ00 = :PYRQ "
                                            "AND s.BGXMID = JY_JYJG00_TEMP.BGXMID");
        // Covers the rows just inserted too, and that is where they get their SFDY00 'Y'. A result
        // already in the target is replaced, while its binding to a request stays. EXISTS is
        // needed because items missing from the source would otherwise be set to null.
        c.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET SFDY00 = 'Y', JYJG00 = (SELECT s.JYJG00 %1), "
                              "YSJYJG = (SELECT s.YSJYJG %1), JGDW00 = (SELECT s.JGDW00 %1), YQDH00 = (SELECT s.YQDH00 %1) "
                              "WHERE YBH000 = :TGT AND PYRQ00 = :PYRQ AND EXISTS (SELECT 1 %1)")
                   .arg(from),
               p);
        // Comes last, since both statements before it read the source rows.
        c.exec(QStringLiteral("DELETE FROM JY_JYJG00_TEMP WHERE YBH000 = :SRC AND PYRQ00 = :PYRQ"), p);
        c.commit();
        return SendOutcome::Sent;
    } catch (const db::DbError& e) {
        c.rollback();
        ShowError(QStringLiteral("出错"), e.message());
        return SendOutcome::Failed;
    }
}

// Fills the current sample from an approved one and leaves the source untouched. Results the
// current sample already has are kept, whereas SendResults overwrites them.
CopyOutcome CopyApprovedResults(db::Connection& c, const QString& source, const QString& sourceDate,
                                const QString& currentYbh, const QString& currentPyrq) {
    const db::Params p{{P("SRC"), source}, {P("SRQ"), sourceDate}, {P("YBH"), currentYbh}, {P("PYRQ"), currentPyrq}};
    try {
        const auto current = c.rows(c.limitRows(QStringLiteral("SELECT JYYWID, TXM000, ZLXMID FROM JY_YW0000 "
                                                               "WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ ORDER BY JYYWID"),
                                                1),
                                    p);
        // Only states '6' and '8' count as approved here; '9', which SampleApproved accepts, does
        // not.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YBH000 = :SRC AND PYRQ00 = :SRQ "
                                    "AND JGZT00 IN ('6', '8')"),
                     p).toInt() == 0) {
            ShowPlainMessage(QStringLiteral("输入的样本号未审核，不能复制！"));
            return CopyOutcome::NotApproved;
        }
        db::Params q = p;
        // An empty map when the current number has no request yet. The copied rows then get JYYWID
        // 0, the mark of results without a request, and neither barcode nor request item.
        const QVariantMap cur = current.value(0);
        q.insert(P("ID"), cur.isEmpty() ? QVariant(0) : cur.value(P("JYYWID")));
        q.insert(P("TXM"), cur.value(P("TXM000")));
        q.insert(P("ZL"), cur.value(P("ZLXMID")));
        // Adds only the items the current sample lacks. Reference limits, flag and picture come
        // along from the source, but the binding is that of the current sample's first request.
        c.exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, TXM000, PYRQ00, ZLXMID, BGXMID, YSJYJG, JYJG00, "
                              "OD0000, JGDW00, CKXX00, CKSX00, CKFW00, JGZCBZ, YQDH00, FSBZ00, SECTOR, CUPNUM, PHOTO1, SFDY00, "
                              "BGRQ00, YQJCRQ, BGSJ00) SELECT :ID, :YBH, :TXM, :PYRQ, :ZL, s.BGXMID, s.YSJYJG, s.JYJG00, "
                              "s.OD0000, s.JGDW00, s.CKXX00, s.CKSX00, s.CKFW00, s.JGZCBZ, s.YQDH00, 'Y', s.SECTOR, s.CUPNUM, "
                              "s.PHOTO1, 'Y', s.BGRQ00, s.YQJCRQ, s.BGSJ00 FROM JY_JYJG00 s "
                              "WHERE s.YBH000 = :SRC AND s.PYRQ00 = :SRQ AND NOT EXISTS (SELECT 1 FROM JY_JYJG00_TEMP t "
                              "WHERE t.YBH000 = :YBH AND t.PYRQ00 = :PYRQ AND t.BGXMID = s.BGXMID)"),
               q);
        const QString from = QStringLiteral("FROM JY_JYJG00 s WHERE s.YBH000 = :SRC AND s.PYRQ00 = :SRQ "
                                            "AND s.BGXMID = JY_JYJG00_TEMP.BGXMID");
        // Builds one assignment per copied column, such as "JYJG00 = (SELECT s.JYJG00 FROM
        // JY_JYJG00 s ...)". The columns that bind a row to its request are not in the list, so
        // existing rows keep theirs.
        QStringList sets;
        for (const char* col : {"YSJYJG", "JYJG00", "OD0000", "JGDW00", "CKXX00", "CKSX00", "CKFW00", "JGZCBZ", "YQDH00",
                                "SECTOR", "CUPNUM", "PHOTO1", "BGRQ00", "YQJCRQ", "BGSJ00"})
            sets << QStringLiteral("%1 = (SELECT s.%1 %2)").arg(QString::fromLatin1(col), from);
        // JYJG00 IS NULL limits this to rows still waiting for a result: a row with "5.2" stays
        // whole, limits included. EXISTS keeps items the source does not have from being
        // overwritten with nulls.
        c.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET %1 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ AND JYJG00 IS NULL "
                              "AND EXISTS (SELECT 1 %2)")
                   .arg(sets.join(QStringLiteral(", ")), from),
               p);
        c.commit();
        return CopyOutcome::Copied;
    } catch (const db::DbError& e) {
        c.rollback();
        ShowError(QStringLiteral("出错"), e.message());
        return CopyOutcome::Failed;
    }
}

} // namespace lab
