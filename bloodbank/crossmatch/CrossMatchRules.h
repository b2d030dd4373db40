#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The rules of the cross-match: which bag may be matched to a request, how a new match row is
// filled, and what must be complete before the rows are saved. They take their inputs as
// values and look things up through an interface, so that the window only wires them.

// The cross-match rule of a blood product (XK_JCPXGZ); std::nullopt when the product has none.
struct CrossMatchProductRule {
    QString SFJCPX; // "0": no cross-match test needed
    QString SFTXPX; // "0": any group, "1": the same ABO group, else the plasma rule
};

// A row of the ABO rule table XK_XXXRGZ: under the product rule SFTXPX a patient of group
// BRXX00 may take a bag of group XDXX00. An empty optional stands for any group; rows without
// a rule hold for every product whose rule has no rows of its own, or that has no rule.
struct BloodGroupRuleRow {
    std::optional<QString> SFTXPX;
    std::optional<QString> BRXX00;
    std::optional<QString> XDXX00;
};
// The ABO rule as the database holds it, which the check in the database reads as
// well. The data layer loads it (ReadBloodGroupRules); until then no bag is compatible.
void SetBloodGroupRules(const QList<BloodGroupRuleRow>& rows);
QList<BloodGroupRuleRow> BloodGroupRules();

// Whether a bag of group bagGroup may be given to a patient of group patientGroup under the
// product's rule, by the rule table. Groups are compared as exact texts.
bool IsBloodGroupCompatible(const QString& patientGroup, const QString& bagGroup,
                            const std::optional<CrossMatchProductRule>& rule);
// True unless the product's rule says "0" (no test).
bool ProductNeedsTest(const std::optional<CrossMatchProductRule>& rule);

// A bag of the stock view VW_XK_XYKC00.
struct StockBag {
    QString XDBH00; // bag number
    QString XYPZMC; // product name
    QString XX0000; // ABO group
    QString RHXX00; // Rh(D)
    double RKSL00 = 0;
    QString RKDW00; // unit
    QString XXZXM0; // donor
    QString YXRQ00; // expiry "YYYYMMDD"
    QString YXRQ01; // expiry "YYYY-MM-DD"
};

// The request being matched (XK_SXSQ00 / VW_XK_SXSQ00).
struct MatchRequest {
    QString SQDH00;
    QString XX0000; // the patient's group on the request
    QString RHXX00; // the patient's Rh(D) on the request
    QString SXCF00; // component text
    QString SXDW00; // unit
    QVariant SXSL00; // quantity; null when none
};

// The texts of a match row's state.
inline const char* const kNoTestText = "无需试验";
inline const char* const kTestNeededText = "需要试验";
inline const char* const kTestedText = "已试验";

// A row of the match list (XK_JCPXBG through VW_XK_JCPXBG).
struct MatchRow {
    QString SQDH00, XDBH00, XXZXM0, XX0000, RHXX00;
    double RKSL00 = 0;
    QString RKDW00;
    QString SFXYSY; // state as text
    QString JCPXZT; // "0" no test, "1" test needed, "2" tested
    QString FJXDXX, FJXDRH;
    QVariant FFID00, FFID01, FFID02; // method numbers; null when none
    QString ZCJG00, ZCJG01, ZCJG02;
    QString CCJG00, CCJG01, CCJG02;
};

// The system parameters the cross-match rules read, with their defaults.
struct CrossMatchSettings {
    bool offerSoonerBag = false;     // "XK_TXXZGZXD" = "Y"
    bool checkComponent = false;     // "XK_JCPXSFPDSXCF" = "Y"
    bool askForTest = false;         // "XK_JCPXSFTXXYSY" = "Y"
    QString recheck = QStringLiteral("N"); // "XK_SFSXDXXFJF"
    bool defaultRecheckFromBag = false; // "XK_XXMRBRXX" = "Y"
    QString method1Name, method2Name;   // "XK_JCPXFF1MC", "XK_JCPXFF2MC"
    QString method1Major, method1Minor; // "XK_JCPXFF1ZG", "XK_JCPXFF1CG"
    QString method2Major, method2Minor; // "XK_JCPXFF2ZG", "XK_JCPXFF2CG"

    // The re-check columns are shown unless the parameter is "N"; they are required and
    // filled by default only when it is "Y".
    bool recheckShown() const { return recheck != QLatin1String("N"); }
    bool recheckRequired() const { return recheck == QLatin1String("Y"); }
};

// What the bag rules look up in the database.
class BagPickLookups {
public:
    virtual ~BagPickLookups() = default;
    // The rule of the product of that name; std::nullopt without one.
    virtual std::optional<CrossMatchProductRule> RuleOf(const QString& productName) = 0;
    // A bag in stock of the same product, group and Rh as the bag, expiring before it and not
    // before today ("YYYYMMDD"), with another number and held by no cross-match row; empty
    // when there is none.
    virtual QString SoonerExpiringBag(const StockBag& bag, const QString& today) = 0;
    // "name(number)" of a patient whose request holds a cross-match row of the bag (any
    // request, the current one included); empty when none.
    virtual QString BagUsedBy(const QString& bagNo) = 0;
    // NBBH00 of the "交叉配血方法" dictionary entry of that name, 0 when there is none.
    // Throws when the lookup fails.
    virtual QVariant MethodNumber(const QString& methodName) = 0;
};

// The outcome of taking a bag from the stock list.
struct BagPick {
    enum Outcome {
        Nothing,           // no request or no bag
        SoonerBagProposed, // the user wants the proposed bag: put it into the bag box, refresh
        Refused,           // a rule refused the bag (its warning was shown)
        Declined,          // the user answered No to the used-bag question
        EditExisting,      // the bag's row exists: make `row` current, cursor to `focusColumn`
        Appended,          // `newRow` is to be appended; cursor to `focusColumn` or the stock
    };
    Outcome outcome = Nothing;
    QString proposedBag;
    int row = -1;
    MatchRow newRow;
    QString focusColumn;    // match grid column, or the stock grid's column on a refusal
    bool focusStock = false; // focus the stock grid again
    bool enterEdit = false;  // the window goes into "Edit"
};

// The bag rules in their order: sooner-expiring bag, component, expiry, group, the Rh(D)
// question (a bag not recorded "阴性" for a patient recorded "阴性"), bag used by another
// request, the test question, then a new or existing row. Warnings and questions go
// through the message service. today is the workstation's date.
BagPick TakeSelectedBag(const MatchRequest& request, const StockBag& bag, const QList<MatchRow>& rows,
                        const CrossMatchSettings& settings, BagPickLookups& lookups, const QDate& today);

// A new match row of the request for the bag; withTest says the product needs a test and
// the user wants it (default methods and results are then filled).
MatchRow FillNewMatchRow(const MatchRequest& request, const StockBag& bag, bool withTest,
                         const CrossMatchSettings& settings, BagPickLookups& lookups);

// The check before saving. Rows with an empty request number or bag group are removed from
// rows; on a failure the row and column to put the cursor into are given. Rows whose
// major-side result is "阳性" are named in a warning and saved as recorded (the database
// refuses their issue).
struct MatchCheck {
    bool ok = true;
    int row = -1;
    QString column;
};
MatchCheck CheckMatchRows(QList<MatchRow>& rows, const MatchRequest& request, const CrossMatchSettings& settings);
// A positive cross-match result: its text ends in "阳性" ("阳性", "弱阳性"). The database's
// issue check reads a result by the same definition (LIKE '%阳性').
bool IsPositiveResult(const QString& result);
// A row whose major-side result is positive under any method.
bool IsMajorSidePositive(const MatchRow& row);
// A row without a request number or a bag group: the check removes it.
bool IsIncompleteMatchRow(const MatchRow& row);

// The match row state of a row text "0"/"1"/"2".
QString MatchStateText(const QString& jcpxzt);
