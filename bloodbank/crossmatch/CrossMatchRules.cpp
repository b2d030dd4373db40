/*
 * Decides which stock bag may be matched to a transfusion request and whether the finished match
 * rows may be saved. Picking a bag runs it through the rules one after another; the first one that
 * objects ends the pick, and the result only describes what the caller has to do, so the row list
 * is not touched. Saving comes later and checks the whole list, dropping incomplete rows from it.
 * The one piece of shared state is the ABO rule table, which must be loaded before the first pick:
 * while it is empty, the group check finds no row and refuses.
 */
#include "bloodbank/crossmatch/CrossMatchRules.h"

#include "app/DefaultNoQuestion.h"
#include "app/MessageService.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kHint = QStringLiteral("提示");

// A number 0 is not blank, since its text is "0"; only null and whitespace are.
bool Blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

} // namespace

namespace {
// One list for the whole process, created empty on the first call, so its use does not depend on
// the initialisation order of source files.
QList<BloodGroupRuleRow>& RuleTable() {
    static QList<BloodGroupRuleRow> rows;
    return rows;
}
} // namespace

void SetBloodGroupRules(const QList<BloodGroupRuleRow>& rows) { RuleTable() = rows; }

QList<BloodGroupRuleRow> BloodGroupRules() { return RuleTable(); }

// Passes as soon as one applicable row fits both groups. With a single row ("1", "A", "A"), a
// product of rule "1" lets patient A take bag A; bag B fits no row and is refused.
bool IsBloodGroupCompatible(const QString& patientGroup, const QString& bagGroup,
                            const std::optional<CrossMatchProductRule>& rule) {
    const QList<BloodGroupRuleRow>& rows = RuleTable();
    // A rule with rows of its own goes by them; any other rule, or none, by the rows without
    // a rule (the plasma rule: the bag groups that carry no antibodies against the patient's
    // cells).
    const std::optional<QString> kind = rule ? std::optional<QString>(rule->SFTXPX) : std::nullopt;
    // This asks whether the rule occurs in the table at all, not whether it fits these groups.
    // Otherwise a rule whose own rows reject the pair would fall through to the rows without a
    // rule and could be accepted by them.
    const bool listed = kind && std::any_of(rows.begin(), rows.end(), [&](const BloodGroupRuleRow& r) { return r.SFTXPX == kind; });
    return std::any_of(rows.begin(), rows.end(), [&](const BloodGroupRuleRow& r) {
        const bool ofRule = listed ? r.SFTXPX == kind : !r.SFTXPX;
        return ofRule && (!r.BRXX00 || *r.BRXX00 == patientGroup) && (!r.XDXX00 || *r.XDXX00 == bagGroup);
    });
}

// A product without a rule counts as needing the test, so a missing entry leads to more testing
// and not to less.
bool ProductNeedsTest(const std::optional<CrossMatchProductRule>& rule) {
    return !rule || rule->SFJCPX.trimmed() != QLatin1String("0");
}

QString MatchStateText(const QString& jcpxzt) {
    if (jcpxzt == QLatin1String("0"))
        return QString::fromUtf8(kNoTestText);
    if (jcpxzt == QLatin1String("1"))
        return QString::fromUtf8(kTestNeededText);
    if (jcpxzt == QLatin1String("2"))
        return QString::fromUtf8(kTestedText);
    return {};
}

// Leaves the state fields SFXYSY and JCPXZT empty; TakeSelectedBag sets them, because they depend
// on the branch it took. Without a test the method and result fields stay empty too, and no lookup
// is made.
MatchRow FillNewMatchRow(const MatchRequest& request, const StockBag& bag, bool withTest,
                         const CrossMatchSettings& settings, BagPickLookups& lookups) {
    MatchRow row;
    row.SQDH00 = request.SQDH00;
    row.XDBH00 = bag.XDBH00;
    row.XXZXM0 = bag.XXZXM0;
    row.XX0000 = bag.XX0000;
    row.RHXX00 = bag.RHXX00;
    row.RKSL00 = bag.RKSL00;
    row.RKDW00 = bag.RKDW00;
    if (!withTest)
        return row;
    if (settings.recheckRequired() && settings.defaultRecheckFromBag) {
        row.FJXDXX = bag.XX0000;
        row.FJXDRH = bag.RHXX00;
    }
    // A failed lookup must not lose the pick: the user gets a message and the number stays null.
    // For the first method, CheckMatchRows then refuses to save the tested row until a number is
    // entered.
    const auto method = [&](const QString& name, QVariant& target) {
        if (name.trimmed().isEmpty())
            return;
        try {
            target = lookups.MethodNumber(name.trimmed());
        } catch (...) {
            ShowPlainMessage(QStringLiteral("有问题"));
            target = QVariant();
        }
    };
    method(settings.method1Name, row.FFID00);
    method(settings.method2Name, row.FFID01);
    if (!settings.method1Major.isEmpty())
        row.ZCJG00 = settings.method1Major;
    if (!settings.method1Minor.isEmpty())
        row.CCJG00 = settings.method1Minor;
    if (!settings.method2Major.isEmpty())
        row.ZCJG01 = settings.method2Major;
    if (!settings.method2Minor.isEmpty())
        row.CCJG01 = settings.method2Minor;
    return row;
}

// The order matters, as each step may return. Refusals and questions up to the used-bag question
// leave enterEdit false; results after it carry true, including the refusal of a duplicate bag
// without a test.
BagPick TakeSelectedBag(const MatchRequest& request, const StockBag& bag, const QList<MatchRow>& rows,
                        const CrossMatchSettings& settings, BagPickLookups& lookups, const QDate& today) {
    BagPick pick;
    if (request.SQDH00.isEmpty() || bag.XDBH00.isEmpty())
        return pick;
    bool testWanted = true;

    // 1. A bag of the same kind that expires sooner is offered first.
    if (settings.offerSoonerBag) {
        // The lookup takes the date as "yyyyMMdd", while the expiry check below needs "yyyy-MM-dd"
        // to match the form of YXRQ01.
        const QString sooner = lookups.SoonerExpiringBag(bag, today.toString(QStringLiteral("yyyyMMdd")));
        if (!sooner.isEmpty()
            && AskYesNo(QStringLiteral("有血袋:") + sooner + QStringLiteral("也可使用，是否继续?"), kHint)) {
            pick.outcome = BagPick::SoonerBagProposed;
            pick.proposedBag = sooner;
            return pick;
        }
    }
    // 2. The product must be the ordered component.
    if (settings.checkComponent && !request.SXCF00.contains(bag.XYPZMC)) {
        ShowWarning(QStringLiteral("医嘱的输血成分与该血液品种的输血成分不一致!"));
        pick.outcome = BagPick::Refused;
        pick.focusColumn = QStringLiteral("XYPZMC");
        return pick;
    }
    // 3. Expiry: a bag expiring today is still good.
    if (bag.YXRQ01 < today.toString(QStringLiteral("yyyy-MM-dd"))) {
        ShowWarning(QStringLiteral("此血袋已经过期!"));
        pick.outcome = BagPick::Refused;
        return pick;
    }
    // 4. Blood group under the product's rule.
    const std::optional<CrossMatchProductRule> rule = lookups.RuleOf(bag.XYPZMC);
    if (!IsBloodGroupCompatible(request.XX0000, bag.XX0000, rule)) {
        ShowWarning(QStringLiteral("血袋的血型不对!"));
        pick.outcome = BagPick::Refused;
        return pick;
    }
    // An Rh(D)-negative patient takes a bag not recorded negative only when the user says so.
    if (request.RHXX00.trimmed() == QStringLiteral("阴性") && bag.RHXX00.trimmed() != QStringLiteral("阴性")) {
        const QString bagRh = bag.RHXX00.trimmed().isEmpty() ? QStringLiteral("未知") : bag.RHXX00.trimmed();
        if (!AskYesNoDefaultNo(QStringLiteral("病人的RH(D)血型为阴性，血袋%1的RH(D)血型为%2，是否继续?").arg(bag.XDBH00, bagRh),
                               kHint)) {
            pick.outcome = BagPick::Declined;
            return pick;
        }
    }
    // 5. A bag already matched to a request.
    const QString usedBy = lookups.BagUsedBy(bag.XDBH00);
    if (!usedBy.isEmpty()
        && !AskYesNoDefaultNo(QStringLiteral("该血袋已被") + usedBy + QStringLiteral("使用，是否继续?"), kHint)) {
        pick.outcome = BagPick::Declined;
        return pick;
    }
    // 6. From here the window edits.
    pick.enterEdit = true;
    // 7. The user may skip the test.
    if (settings.askForTest && !AskYesNo(QStringLiteral("是否需要交叉配血试验?"), kHint))
        testWanted = false;

    // Searches the list as the caller holds it, which can include rows not yet saved.
    int existing = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].XDBH00 == bag.XDBH00) {
            existing = i;
            break;
        }
    }
    if (ProductNeedsTest(rule) && testWanted) {
        if (existing >= 0) {
            const MatchRow& row = rows[existing];
            pick.outcome = BagPick::EditExisting;
            pick.row = existing;
            // The cursor goes by how far the methods are filled: no first method leads to the
            // re-check group, a first without a second to the first major result, and both to the
            // second major result.
            if (Blank(row.FFID00))
                pick.focusColumn = QStringLiteral("FJXDXX");
            else if (Blank(row.FFID01))
                pick.focusColumn = QStringLiteral("ZCJG00");
            else
                pick.focusColumn = QStringLiteral("ZCJG01");
            return pick;
        }
        pick.outcome = BagPick::Appended;
        pick.newRow = FillNewMatchRow(request, bag, true, settings, lookups);
        pick.newRow.SFXYSY = QString::fromUtf8(kTestNeededText);
        pick.newRow.JCPXZT = QStringLiteral("1");
        pick.focusColumn = QStringLiteral("FJXDXX");
        return pick;
    }
    // Also reached when the product needs a test but the user declined it, so a bag already listed
    // for testing is not added a second time as untested.
    if (existing >= 0) {
        ShowWarning(QStringLiteral("不能选择重复的无需交叉配血的血袋!"));
        pick.outcome = BagPick::Refused;
        return pick;
    }
    pick.outcome = BagPick::Appended;
    pick.newRow = FillNewMatchRow(request, bag, false, settings, lookups);
    pick.newRow.SFXYSY = QString::fromUtf8(kNoTestText);
    pick.newRow.JCPXZT = QStringLiteral("0");
    pick.focusStock = true;
    return pick;
}

bool IsPositiveResult(const QString& result) { return result.trimmed().endsWith(QStringLiteral("阳性")); }

// The minor-side results (CCJG00 to CCJG02) play no part here.
bool IsMajorSidePositive(const MatchRow& row) {
    return IsPositiveResult(row.ZCJG00) || IsPositiveResult(row.ZCJG01) || IsPositiveResult(row.ZCJG02);
}

bool IsIncompleteMatchRow(const MatchRow& row) { return row.SQDH00.trimmed().isEmpty() || row.XX0000.trimmed().isEmpty(); }

// Removal comes first, so the reported row is an index into the shortened list: if row 1 of three
// is dropped, a fault in the former row 2 is reported as row 1. The caller's list stays shortened
// even when the check fails.
MatchCheck CheckMatchRows(QList<MatchRow>& rows, const MatchRequest& request, const CrossMatchSettings& settings) {
    MatchCheck check;
    rows.removeIf(IsIncompleteMatchRow);
    const auto fail = [&](int row, const char* column, const char* message) {
        ShowWarning(QString::fromUtf8(message));
        check.ok = false;
        check.row = row;
        check.column = QString::fromLatin1(column);
        return check;
    };
    double sum = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const MatchRow& row = rows[i];
        if (settings.recheckRequired() && (row.FJXDXX.trimmed().isEmpty() || row.FJXDRH.trimmed().isEmpty()))
            return fail(i, "FJXDXX", "复检血袋血型不能为空!");
        // Only state "0" is excused; an empty state is checked like a tested one. The second and
        // third methods may stay blank.
        if (row.JCPXZT != QLatin1String("0")) {
            if (Blank(row.FFID00))
                return fail(i, "FFID00", "第一个交叉配血方法的名称不能为空!");
            if (row.ZCJG00.trimmed().isEmpty())
                return fail(i, "ZCJG00", "第一个主侧交叉配血试验结果不能为空!");
            if (row.CCJG00.trimmed().isEmpty())
                return fail(i, "CCJG00", "第一个次侧交叉配血试验结果不能为空!");
        }
        sum += row.RKSL00;
    }
    QStringList positive;
    for (const MatchRow& row : rows)
        if (IsMajorSidePositive(row))
            positive << row.XDBH00;
    if (!positive.isEmpty())
        ShowWarning(QStringLiteral("血袋%1的主侧交叉配血结果为阳性，不能发血!").arg(positive.join(QLatin1Char(','))));
    // A null quantity never counts as equal, so the user is asked. The tolerance absorbs binary
    // rounding: 0.1 + 0.2 differs from 0.3 by about 5.6e-17, far below 1e-9.
    const bool same = !request.SXSL00.isNull() && std::fabs(sum - request.SXSL00.toDouble()) < 1e-9;
    // On No, row stays -1 and column empty, as no single cell is at fault.
    if (!same && !AskYesNo(QStringLiteral("发血数量和申请数量不一致，是否保存?"), kHint)) {
        check.ok = false;
        return check;
    }
    return check;
}
