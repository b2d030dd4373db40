/*
 * Moves a sample between its working and approved states in JY_YW0000 and keeps its result rows in
 * step. Approval only sets state '6' and then deletes the blank items from JY_JYJG00, so it relies
 * on the database having moved the results there as part of that update. Revoking an approval
 * copies the rows back into JY_JYJG00_TEMP itself, while revoking an arrangement cuts the tie
 * between results and requests. Each writing function hands its statements to Committed as one
 * lambda, so they take effect together or not at all. The remaining functions format critical
 * values, check the revocation password and parse a range of sample numbers.
 */
#include "lab/SampleApproval.h"

#include "app/Helpers.h"
#include "lab/LabTransaction.h"
#include "platform/cipher/Cipher.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QSqlQuery>

namespace lab {

namespace {

QString P(const char* name) { return QString::fromLatin1(name); }

} // namespace

bool SampleApproved(db::Connection& c, const QString& ybh, const QString& pyrq) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ "
                                   "AND JGZT00 IN ('6', '8', '9')"),
                    {{P("YBH"), ybh}, {P("PYRQ"), pyrq}})
               .toInt() > 0;
}

// Starting with "0" keeps the list usable when there are no items: none gives "0", while "12" and
// " 15 " give "0,12,15". The ids are trimmed but not checked for being numbers.
QString BlankItemList(const QStringList& items) {
    QString out = QStringLiteral("0");
    for (const QString& id : items)
        out += u',' + id.trimmed();
    return out;
}

// The state condition sits inside the UPDATE, so of two workstations approving at once only the
// one whose update still finds an unapproved row goes on to the delete. The delete must come
// second, because the approved rows exist only after the state change.
ApprovalWrite ApproveSampleInDb(db::Connection& c, const ApprovalInput& in, QString* error) {
    const db::Params sample{{P("YBH"), in.ybh}, {P("PYRQ"), in.pyrq}};
    // Tells the two successful endings apart: leaving the lambda early is no failure, so ok is
    // true both for a fresh approval and for a sample that was approved before.
    bool written = false;
    const bool ok = Committed(c, error, [&] {
        db::Params p = sample;
        p.insert(P("BB"), db::textOrNull(in.specimenType.trimmed()));
        p.insert(P("BZ"), db::textOrNull(in.remark));
        p.insert(P("USR"), in.userId);
        p.insert(P("JZ"), in.urgent ? QStringLiteral("Y") : QStringLiteral("N"));
        p.insert(P("BBSM"), db::textOrNull(in.condition.trimmed()));
        p.insert(P("BBBZ"), db::textOrNull(in.comment.trimmed()));
        const QSqlQuery approved =
            c.exec(QStringLiteral("UPDATE JY_YW0000 SET BBID00 = :BB, JGZT00 = '6', DYBZ00 = :BZ, BGJYR0 = :USR, "
                                  "CBGRQ0 = TO_CHAR(SYSDATE, 'YYYYMMDD'), CBGSJ0 = TO_CHAR(SYSDATE, 'HH24:MI:SS'), YXBZ00 = :JZ, "
                                  "BBSM00 = :BBSM, BBBZ00 = :BBBZ WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ "
                                  "AND COALESCE(JGZT00, '') NOT IN ('6', '8', '9')"),
                   p);
        if (approved.numRowsAffected() <= 0)
            return; // approved or printed already: its results stay as they were approved
        written = true;
        QStringList ids;
        // The ids go into the SQL text rather than into bound values, so each one is parsed and
        // written anew as a number. What does not parse is dropped: "12", "x" and " 15 " give
        // "12,15".
        for (const QString& id : in.blankItems)
            if (bool ok = false; id.trimmed().toLongLong(&ok), ok)
                ids << QString::number(id.trimmed().toLongLong());
        if (!ids.isEmpty())
            c.exec(QStringLiteral("DELETE FROM JY_JYJG00 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ AND BGXMID IN (%1)")
                       .arg(ids.join(u',')),
                   sample);
    });
    if (!ok)
        return ApprovalWrite::Failed;
    return written ? ApprovalWrite::Approved : ApprovalWrite::AlreadyApproved;
}

QString CriticalValueHeader() {
    return QStringLiteral("项目") + QString(23, u' ') + QStringLiteral("结果") + QString(11, u' ') + QStringLiteral("警戒值");
}

QString CriticalValueLine(const QString& item, const QString& result, const QString& flag, const QString& limit) {
    // Both arrow texts are eight characters long, so the limit follows at the same distance either
    // way. Any flag other than "↑" is drawn as "↓"; CriticalValueLines passes only these two.
    const QString arrow = flag == QStringLiteral("↑") ? QStringLiteral("  ↑     ") : QStringLiteral("  ↓     ");
    return PadRight(item.trimmed(), 20, u' ') + QStringLiteral("    ") + PadRight(result.trimmed(), 7, u' ') + arrow + limit;
}

QStringList CriticalValueLines(db::Connection& c, const QString& ybh, const QString& pyrq, bool* any) {
    const auto rows = c.rows(QStringLiteral("SELECT BGXMMC, JYJG00, JGZCBZ, JJZSX0, JJZXX0 FROM VW_JY_JYJG00 "
                                            "WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ AND SFCJJZ = 'Y' ORDER BY DYSX00, BGXMID"),
                             {{P("YBH"), ybh}, {P("PYRQ"), pyrq}});
    // Reports whether critical rows exist, not whether lines were made: a row whose flag is
    // neither arrow sets it to true but adds no line below.
    if (any)
        *any = !rows.isEmpty();
    QStringList lines;
    for (const auto& r : rows) {
        const QString flag = r.value(P("JGZCBZ")).toString().trimmed();
        const QString item = r.value(P("BGXMMC")).toString();
        const QString result = r.value(P("JYJG00")).toString();
        // The flag picks the limit that was crossed: JJZSX0 for "↑", JJZXX0 for "↓".
        if (flag == QStringLiteral("↑"))
            lines << CriticalValueLine(item, result, flag, r.value(P("JJZSX0")).toString());
        else if (flag == QStringLiteral("↓"))
            lines << CriticalValueLine(item, result, flag, r.value(P("JJZXX0")).toString());
    }
    return lines;
}

bool MarkSampleUrgent(db::Connection& c, const QString& ybh, const QString& pyrq, QString* error) {
    return Committed(c, error, [&] {
        c.exec(QStringLiteral("UPDATE JY_YW0000 SET YXBZ00 = 'Y' WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ"),
               {{P("YBH"), ybh}, {P("PYRQ"), pyrq}});
    });
}

// The result rows keep their number and values; JYYWID 0 marks them as belonging to no request.
// Only requests in state '4' or '5' give up the number, so an approved one under the same number
// keeps it.
bool RevokeArrangedSample(db::Connection& c, const QString& ybh, const QString& pyrq, QString* error, bool bacteria) {
    const db::Params sample{{P("YBH"), ybh.trimmed()}, {P("PYRQ"), pyrq.trimmed()}};
    return Committed(c, error, [&] {
        if (bacteria)
            c.exec(QStringLiteral("DELETE FROM JY_XJBGJG WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ"), sample);
        c.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYYWID = 0, SFDY00 = 'N', ZLXMID = NULL, TXM000 = NULL, "
                              "CKXX00 = NULL, CKSX00 = NULL, CKFW00 = NULL, JGZCBZ = NULL, JJZSX0 = NULL, JJZXX0 = NULL, "
                              "SFCJJZ = NULL WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ"),
               sample);
        // A specimen with a barcode, or one that was signed in, goes back to signed in; one that
        // was only collected to collected; a request never collected to requested.
        c.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = CASE "
                              "WHEN TXM000 IS NOT NULL OR COALESCE(TRIM(BBSDRQ), '') <> '' THEN '2' "
                              "WHEN COALESCE(TRIM(BBCYRQ), '') <> '' THEN '1' ELSE '0' END, "
                              "YBH000 = NULL, PYRQ00 = NULL WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ AND JGZT00 IN ('4', '5')"),
               sample);
    });
}

// The request keeps its number and date, and the copied rows keep their JYYWID, so the sample is
// back as an arranged one with its results still bound.
bool RevokeApprovedSample(db::Connection& c, const QString& ybh, const QString& pyrq, const QString& reason,
                          qint64 userId, QString* error, bool bacteria) {
    const db::Params sample{{P("YBH"), ybh.trimmed()}, {P("PYRQ"), pyrq.trimmed()}};
    return Committed(c, error, [&] {
        if (bacteria)
            c.exec(QStringLiteral("UPDATE JY_XJBGJG SET SHR000 = NULL WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ"), sample);
        db::Params p = sample;
        p.insert(P("YY"), db::textOrNull(reason.trimmed()));
        p.insert(P("USR"), userId);
        c.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '4', CXSHYY = :YY, CZY000 = :USR "
                              "WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ AND JGZT00 IN ('6', '8', '9')"),
               p);
        c.exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, ZLXMID, BGXMID, JYJG00, JGDW00, YQDH00, "
                              "BGRQ00, BGSJ00, YSJYJG, PHOTO1, CKXX00, CKSX00, CKFW00, SECTOR, CUPNUM, OD0000, JGZCBZ, YQJCRQ, "
                              "JJZSX0, JJZXX0, SFCJJZ, TXM000, SFDY00, FSBZ00, CZR000) "
                              "SELECT JYYWID, YBH000, PYRQ00, ZLXMID, BGXMID, JYJG00, JGDW00, YQDH00, BGRQ00, BGSJ00, YSJYJG, "
                              "PHOTO1, CKXX00, CKSX00, CKFW00, COALESCE(SECTOR, '0'), COALESCE(CUPNUM, '0'), OD0000, JGZCBZ, "
                              "YQJCRQ, JJZSX0, JJZXX0, SFCJJZ, TXM000, SFDY00, FSBZ00, CZR000 FROM JY_JYJG00 "
                              "WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ"),
               sample);
        // Must follow the copy above, which reads these rows; in the reverse order the results
        // would be lost.
        c.exec(QStringLiteral("DELETE FROM JY_JYJG00 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ"), sample);
    });
}

bool PasswordMatches(db::Connection& c, const QString& loginCode, const QString& typed) {
    const auto rows = c.rows(QStringLiteral("SELECT DLMM00 FROM BM_YGBM00 WHERE UPPER(XKH000) = :XKH AND CZBZ00 = '1'"),
                             {{P("XKH"), loginCode.trimmed().toUpper()}});
    // An unknown login code gives no row, and a code shared by several active staff gives more
    // than one; neither can be confirmed.
    if (rows.size() != 1)
        return false;
    const QString stored = rows.first().value(P("DLMM00")).toString().trimmed();
    if (stored.isEmpty())
        return false; // no password kept: nothing can confirm it
    try {
        return Encrypt(typed.trimmed()) == stored;
    } catch (const std::exception&) {
        return false; // no cipher key: nothing is confirmed
    }
}

PasswordThrottle& PasswordThrottle::instance() {
    static PasswordThrottle throttle;
    return throttle;
}

// Only tells the wait; the caller has to do the waiting. Two failures give 0, the third gives 3000
// by default, and the wait does not grow with further failures.
int PasswordThrottle::delayMs() const {
    return m_failures >= 3 ? m_delay : 0;
}

// Callers must look at ok first, since from and to may already hold numbers when a later check
// fails. "12" and "5" come back as 5 to 12 with swapped set.
SampleRange ParseSampleRange(const QString& from, const QString& to) {
    SampleRange r;
    const QString a = from.trimmed(), b = to.trimmed();
    if (a.isEmpty() || b.isEmpty()) {
        r.message = QStringLiteral("样本号范围不完整");
        return r;
    }
    // The first number is checked first, so when both are wrong badField is 1.
    for (int field : {1, 2}) {
        if (!IsDigitsOnly(field == 1 ? a : b)) {
            r.message = QStringLiteral("请填写整数样本号");
            r.warningBox = true;
            r.badField = field;
            return r;
        }
    }
    bool okA = false, okB = false;
    r.from = a.toInt(&okA);
    r.to = b.toInt(&okB);
    // Digits alone are not enough: a number too large for int fails in toInt, and 9999 is the
    // largest that fits the four digits SampleNumber pads to.
    if (!okA || !okB || r.from > 9999 || r.to > 9999) {
        r.message = QStringLiteral("样本号填写错误");
        return r;
    }
    if (r.to < r.from) {
        std::swap(r.from, r.to);
        r.swapped = true;
    }
    r.ok = true;
    return r;
}

} // namespace lab
