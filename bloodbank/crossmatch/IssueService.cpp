/*
 * Carries out the issue of a cross-matched request, from the last checks to the printed documents.
 * ReadIssueInput gathers the request and its match rows; RunIssue then checks them, asks the user
 * and calls IssueInDatabase, which changes the request in one transaction. Charging and printing
 * follow only after that commit, so their failures are reported without undoing the issue.
 */
#include "bloodbank/crossmatch/IssueService.h"

#include "app/MessageService.h"
#include "bloodbank/crossmatch/CrossMatchData.h"
#include "bloodbank/crossmatch/IssueRules.h"
#include "platform/db/Procedures.h"
#include "platform/db/Transaction.h"

namespace {

const QString kHint = QStringLiteral("提示");

QString ErrorText(const std::exception& e) { return QString::fromStdString(e.what()); }

} // namespace

// When the request is not found, the quantity stays null and the unit empty. The collector, user,
// badge and department are not set here; RunIssue takes them from the same struct.
IssueInput ReadIssueInput(db::Connection& c, const QString& requestNo) {
    IssueInput input;
    input.requestNo = requestNo;
    const QList<QVariantMap> req =
        c.rows(QStringLiteral("SELECT SXSL00, SXDW00 FROM XK_SXSQ00 WHERE SQDH00 = :SQDH00"), {{QStringLiteral("SQDH00"), requestNo}});
    if (!req.isEmpty()) {
        input.requested = req[0].value(QStringLiteral("SXSL00"));
        input.requestUnit = req[0].value(QStringLiteral("SXDW00")).toString();
    }
    input.rows = ReadMatchRows(c, requestNo);
    return input;
}

// Uses the database's date, not the workstation's. The comparison is strict, so a bag expiring
// today passes. A null expiry becomes a blank, which sorts before the digits, and so counts as
// expired.
QStringList ExpiredBagsAtIssue(db::Connection& c, const QString& requestNo) {
    QStringList bags;
    for (const QVariantMap& v : c.rows(
             QStringLiteral("SELECT r.XDBH00, r.YXRQ00 FROM XK_JCPXBG j "
                            "JOIN XK_XYRK00 r ON r.XDBH00 = j.XDBH00 AND r.CKZT00 = '0' AND r.RKZT00 = '1' "
                            "WHERE j.SQDH00 = :SQDH00 AND COALESCE(r.YXRQ00, ' ') < TO_CHAR(SYSDATE, 'YYYYMMDD') "
                            "ORDER BY r.XDBH00"),
             {{QStringLiteral("SQDH00"), requestNo}})) {
        const QString expiry = v.value(QStringLiteral("YXRQ00")).toString();
        // "20240509" is shown as "2024-05-09"; a text of any other length as "空".
        const QString shown = expiry.size() == 8 ? expiry.left(4) + u'-' + expiry.mid(4, 2) + u'-' + expiry.mid(6, 2)
                                                 : QStringLiteral("空");
        bags << v.value(QStringLiteral("XDBH00")).toString() + u'(' + shown + u')';
    }
    return bags;
}

// Throws on failure, so the caller gets a run only for a committed issue.
IssueRun IssueInDatabase(db::Connection& c, const IssueInput& input, bool remainderRequest) {
    IssueRun run;
    const db::Params key{{QStringLiteral("SQDH00"), input.requestNo}};
    db::RunTransaction(c, [&] {
        // Starts from an empty result, so nothing from an earlier pass would remain if the body
        // ran again.
        run = IssueRun();
        // A sequence does not go back on a rollback, so refused issues leave gaps in the issue
        // numbers.
        run.issueNo = c.scalar(QStringLiteral("select SQ_XK_SXSQ00_FXDH00.Nextval FXDH00 from dual")).toString();
        // The state test and the change are one statement. Of two workstations issuing the same
        // request, the second waits for the first, then finds state "3" instead of "2", updates no
        // row and ends in the error below.
        QSqlQuery update = c.exec(
            QStringLiteral("UPDATE XK_SXSQ00 SET SQZT00 = '3', QXRQ00 = TO_CHAR(sysdate, 'YYYYMMDD'), "
                           "QXSJ00 = TO_CHAR(sysdate, 'HH24:MI:SS'), QXRXM0 = :QXRXM0, FXRBH0 = :FXRBH0, FXDH00 = :FXDH00 "
                           "WHERE SQDH00 = :SQDH00 AND SQZT00 = '2'"),
            {{QStringLiteral("QXRXM0"), db::textOrNull(input.collector.trimmed())},
             {QStringLiteral("FXRBH0"), input.userId},
             {QStringLiteral("FXDH00"), run.issueNo},
             {QStringLiteral("SQDH00"), input.requestNo}});
        // Issued already (or taken back) by another workstation: a request leaves once.
        if (update.numRowsAffected() != 1)
            throw db::DbError(QStringLiteral("申请单%1不在配血完成状态，不能发血!").arg(input.requestNo));
        // The remainder is requested once the issue went through: a refused issue writes nothing.
        if (remainderRequest) {
            // Both quantities are read again inside the transaction, not taken from input, whose
            // values date from before the user's questions.
            const QVariant issued = c.scalar(
                QStringLiteral("SELECT NVL(SUM(RKSL00), 0) FROM VW_XK_JCPXBG WHERE SQDH00 = :SQDH00"), key);
            const QVariant requested = c.scalar(QStringLiteral("SELECT NVL(SXSL00, 0) FROM XK_SXSQ00 WHERE SQDH00 = :SQDH00"), key);
            const double left = RemainderQuantity(requested, {issued.toDouble()});
            // With 4 requested and 2.5 issued, a new request over 1.5 is written. An exact or
            // larger issue leaves zero or less and writes none.
            if (left > 0) {
                run.remainderNo = c.scalar(QStringLiteral("SELECT LPAD(SQ_XK_SXSQ00_SQDH00.NextVal, 6, '0') FROM DUAL")).toString();
                // Copies the original request under the new number with state "0" and the
                // remaining quantity. The select list must keep the order of the column list,
                // since values are matched by position. The collector, issuer and issue number are
                // not copied, as they belong to the issue just made.
                c.exec(QStringLiteral(
                           "INSERT INTO XK_SXSQ00 (xkbmbh, zyid00, brid00, ksmc00, ch0000, lrrxm0, lrrq00, lrsj00, yzmxid, "
                           "sxdw00, sqysbh, sqrq00, sqsj00, cyrq00, BQMC00, LCZDMC, SXSZ00, SXCF00, mzzybz, sqdh00, sqzt00, "
                           "sxsl00) SELECT xkbmbh, zyid00, brid00, ksmc00, ch0000, lrrxm0, lrrq00, lrsj00, yzmxid, sxdw00, "
                           "sqysbh, sqrq00, sqsj00, cyrq00, BQMC00, LCZDMC, SXSZ00, SXCF00, mzzybz, :NEWDH, '0', :SXSL00 "
                           "FROM XK_SXSQ00 WHERE sqdh00 = :SQDH00"),
                       {{QStringLiteral("NEWDH"), run.remainderNo},
                        {QStringLiteral("SXSL00"), left},
                        {QStringLiteral("SQDH00"), input.requestNo}});
            }
        }
    });
    run.outcome = IssueRun::Issued;
    return run;
}

// Runs in a transaction of its own, so a failed charge rolls back only itself and can be repeated.
void ChargeIssue(db::Connection& c, const QString& requestNo, const QString& badgeNo, const QVariant& deptId) {
    db::RunTransaction(c, [&] {
        db::ProcCall call(QStringLiteral("SP_XK_YWZX00"));
        call.in(QStringLiteral("PSQDH00"), requestNo).in(QStringLiteral("PYGXKH0"), badgeNo).in(QStringLiteral("PBMBH00"), deptId);
        call.execute(c);
    });
}

// Everything that can stop the issue comes before IssueInDatabase; from the commit on, the outcome
// stays Issued whatever charging or printing does. An empty request number or row list returns at
// once, without a message.
IssueRun RunIssue(db::Connection& c, const IssueInput& input, const IssueSettings& settings,
                  const IssueDocuments& documents) {
    IssueRun run;
    if (input.requestNo.isEmpty() || input.rows.isEmpty())
        return run;
    if (CollectorMissing(input.collector, settings.collectorMayBeEmpty)) {
        ShowWarning(QStringLiteral("取血人不能为空!"));
        run.outcome = IssueRun::CollectorMissing;
        return run;
    }
    // A bag may have expired since it was cross-matched.
    const QStringList expired = ExpiredBagsAtIssue(c, input.requestNo);
    if (!expired.isEmpty()) {
        ShowWarning(QStringLiteral("血袋%1在配血后已过期，不能发血!").arg(expired.join(QLatin1Char(','))));
        run.outcome = IssueRun::Expired;
        return run;
    }
    // The units of all rows are collected first, so the user is asked once, however many rows
    // differ.
    QStringList units;
    for (const MatchRow& r : input.rows)
        units << r.RKDW00;
    if (UnitsDiffer(units, input.requestUnit) && !AskYesNo(QStringLiteral("发血单位和申请单位不一致，是否继续?"), kHint)) {
        run.outcome = IssueRun::Declined;
        return run;
    }
    try {
        run = IssueInDatabase(c, input, settings.remainderRequest);
    } catch (const std::exception& e) {
        ShowMessageDialog(QStringLiteral("发血失败!"), ErrorText(e));
        run.outcome = IssueRun::Failed;
        return run;
    }

    // The issue is committed from here on: what fails now is reported as itself.
    if (settings.charge) {
        // Repeats until the charge succeeds or the user gives up. charged is set only after
        // ChargeIssue has returned, so giving up does not mark the issue as charged.
        for (;;) {
            try {
                ChargeIssue(c, input.requestNo, input.badgeNo, input.deptId);
                run.charged = true;
                break;
            } catch (const std::exception& e) {
                ShowMessageDialog(QStringLiteral("计费失败"),
                                  QStringLiteral("申请单%1已发血(发血单号%2)，但计费失败。").arg(input.requestNo, run.issueNo),
                                  ErrorText(e));
                if (!AskYesNo(QStringLiteral("发血已完成，计费未成功，是否重新计费?"), kHint))
                    break;
            }
        }
    }
    // Shown even after an abandoned charge, because the blood has been issued by then.
    ShowInfo(QStringLiteral("发血成功"));

    // Catches per document, so one failed print does not keep the next from being offered.
    const auto print = [&](const QString& document, const std::function<void()>& body) {
        try {
            body();
        } catch (const std::exception& e) {
            ShowMessageDialog(QStringLiteral("打印失败"),
                              QStringLiteral("发血已完成，%1打印失败，可在输血记录单中重新打印。").arg(document), ErrorText(e));
        }
    };
    // The callback is tested before use because calling an empty std::function throws.
    if (AskYesNo(QStringLiteral("是否打印输血记录单?"), kHint) && documents.transfusionRecord)
        print(QStringLiteral("输血记录单"), [&] { documents.transfusionRecord(input.requestNo, 1, settings.recordKind); });
    if (settings.askCrossMatchReport && AskYesNo(QStringLiteral("交叉配血报告单?"), kHint) && documents.crossMatchReport)
        print(QStringLiteral("交叉配血报告单"), [&] { documents.crossMatchReport(input.requestNo, QStringLiteral("1"), QStringLiteral("1")); });
    if (settings.askAdverseReport && AskYesNo(QStringLiteral("输血不良反应回报单?"), kHint) && documents.adverseReactionReport)
        print(QStringLiteral("输血不良反应回报单"), [&] { documents.adverseReactionReport(input.requestNo, 1); });
    return run;
}
