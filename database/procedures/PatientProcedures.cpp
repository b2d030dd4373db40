// Procedures and functions of the hospital database on the road of the blood bank's patients:
// finding a patient's current admission or registration, ordering and executing
// medical-technology items (the blood-group typing) with their charge, and the age texts.
#include "database/procedures/ProcedureLibrary.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedures.h"

#include <QDate>

namespace {

// Null and blanks both end as an empty string, so the callers can compare codes and test for a
// missing value in one step.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The number 0 is not empty here, as it reads "0"; where 0 also means no value, the caller tests
// for it separately.
bool isNullOrEmpty(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

QString serverText(db::Connection& c, const char* format) {
    // The format becomes part of the statement text instead of a bound parameter, so it has to be
    // a constant without quotes, as the two formats used here are.
    return c.scalar(QStringLiteral("SELECT TO_CHAR(SYSDATE, '%1') FROM DUAL").arg(QLatin1String(format))).toString();
}

// Skips an output that this call does not declare, so that one body can serve declarations with
// different parameter lists.
void setIfDeclared(db::ProcCall& call, const QString& name, const QVariant& value) {
    if (call.has(name))
        call.setValue(name, value);
}

// Age of a birth date ("YYYYMMDD") on a day ("YYYYMMDD"): whole years ("45岁"), under one
// year whole months ("7月"), under one month days ("12天"). Empty when a date is missing.
QVariant ageText(const QVariant& birth, const QVariant& on) {
    // Only the first eight characters are read, so a time behind the date is ignored: "19790512
    // 08:30" gives 12 May 1979. An unreadable date gives a null result, not an error.
    const QDate b = QDate::fromString(text(birth).left(8), QStringLiteral("yyyyMMdd"));
    QDate d = QDate::fromString(text(on).left(8), QStringLiteral("yyyyMMdd"));
    if (!b.isValid())
        return {};
    if (!d.isValid())
        return {};
    if (d < b)
        return QStringLiteral("0天");
    // The difference of the years is one too many until the birthday is reached: born 20000615, on
    // 20240614 it is 24 - 1 = 23.
    int years = d.year() - b.year();
    if (d.month() < b.month() || (d.month() == b.month() && d.day() < b.day()))
        --years;
    if (years >= 1)
        return QStringLiteral("%1岁").arg(years);
    // Reached only under one year, and corrected the same way by the day: born 20231120, on
    // 20240610 it is 12 + 6 - 11 = 7, less 1 as day 10 comes before 20, so "6月".
    int months = (d.year() - b.year()) * 12 + d.month() - b.month();
    if (d.day() < b.day())
        --months;
    if (months >= 1)
        return QStringLiteral("%1月").arg(months);
    // Less than one whole month remains, so the days are counted: 20240525 to 20240606 gives
    // "12天", and the day of birth itself "0天".
    return QStringLiteral("%1天").arg(b.daysTo(d));
}

// Both names run the same calculation; the first argument is the birth date, the second the day on
// which the age is counted.
const db::SqlFunctionDefinition ageFunction(QStringLiteral("SF_XT_CSRQTONL"), 2,
                                           [](db::Connection&, const QVariantList& a) { return ageText(a.value(0), a.value(1)); });
const db::SqlFunctionDefinition ageFunction2(QStringLiteral("SF_SF_CSRQTONL"), 2,
                                            [](db::Connection&, const QVariantList& a) { return ageText(a.value(0), a.value(1)); });

// SP_YJ_GETBRXX: the current admission or registration of a patient (PBRID00), or the one of
// an inpatient or registration number (PZYHGHH, when PBRID00 is empty). PMZZYBZ chooses the
// kind ("1"/"住院" admission, "0"/"门诊" registration); without it the newest registration
// counts, and an admission when the patient has no registration.
void getPatient(db::Connection& c, db::ProcCall& call) {
    // PBRID00, PZYHGHH and PMZZYBZ are inputs as well as outputs, so they are read here before the
    // results overwrite them.
    const QVariant brid = call.value(QStringLiteral("PBRID00"));
    const QString kind = text(call.value(QStringLiteral("PMZZYBZ")));
    const bool wantAdmission = kind == QLatin1String("1") || kind == QStringLiteral("住院");
    const bool wantRegistration = kind == QLatin1String("0") || kind == QStringLiteral("门诊");
    const QString number = text(call.value(QStringLiteral("PZYHGHH")));
    // A patient id that is empty or 0 counts as not given, and only then does the number decide;
    // with an id of 35 and a number both given, the number is not used.
    const bool byNumber = (isNullOrEmpty(brid) || brid.toLongLong() == 0) && !number.isEmpty();
    if (!byNumber && (isNullOrEmpty(brid) || brid.toLongLong() == 0))
        throw db::DbError(QStringLiteral("ORA-20001: 病人ID不能为空"));
    // By number: that admission (inpatient number) or registration (registration number) only.
    const db::Params p = byNumber ? db::Params{{QStringLiteral("NUMBER"), number}}
                                  : db::Params{{QStringLiteral("BRID00"), brid.toLongLong()}};
    // p holds a single parameter, and both conditions name the one it holds, so either query can
    // run with it.
    const QString admissionWhere = byNumber ? QStringLiteral("z.ZYH000 = :NUMBER") : QStringLiteral("z.BRID00 = :BRID00");
    const QString registrationWhere = byNumber ? QStringLiteral("g.GHH000 = :NUMBER") : QStringLiteral("g.BRID00 = :BRID00");
    // Kept as a lambda so that only the query that is needed runs. The highest ZYID00 comes first
    // and is taken as the current admission.
    const auto admissions = [&] {
        return c.rows(QStringLiteral(
                          "SELECT z.ZYID00, z.BRID00, z.ZYH000, z.XM0000, z.XB0000, z.CSRQ00, z.RYCWH0, z.YBLB00, z.FBMC00, "
                          "z.ZYE000, b.BMMC00 FROM ZY_BRXXB0 z LEFT JOIN BM_BMBM00 b ON b.BMBH00 = z.DQBQ00 "
                          "WHERE %1 ORDER BY z.ZYID00 DESC").arg(admissionWhere),
                      p);
    };
    // Rows with THBZ00 '1' are left out. COALESCE makes a null count as '0'; without it the
    // comparison with null would not be true and would drop those rows as well.
    const auto registrations = [&] {
        return c.rows(QStringLiteral(
                          "SELECT g.GHID00, g.BRID00, g.GHH000, g.XM0000, g.XB0000, g.CSRQ00, g.YBLB00, g.FBMC00, g.MZYE00, "
                          "b.BMMC00 FROM SF_BRXXB0 g LEFT JOIN BM_BMBM00 b ON b.BMBH00 = g.GHKS00 "
                          "WHERE %1 AND COALESCE(g.THBZ00, '0') <> '1' ORDER BY g.GHID00 DESC").arg(registrationWhere),
                      p);
    };
    // A number alone does not say whether it belongs to an admission or a registration, so here
    // the kind must be given; with a patient id an unknown kind is treated as none.
    if (byNumber && !wantAdmission && !wantRegistration)
        throw db::DbError(QStringLiteral("ORA-20004: 门诊住院标志无效：%1").arg(kind));
    QList<QVariantMap> rows;
    bool inpatient = false;
    if (wantAdmission) {
        rows = admissions();
        inpatient = true;
    } else {
        rows = registrations();
        // Falls back to admissions only when the call did not ask for a registration; inpatient
        // has to change with it, since it selects the columns read below.
        if (rows.isEmpty() && !wantRegistration) {
            rows = admissions();
            inpatient = true;
        }
    }
    if (rows.isEmpty() && byNumber)
        throw db::DbError(wantAdmission ? QStringLiteral("ORA-20003: 住院号%1不存在").arg(number)
                                        : QStringLiteral("ORA-20003: 挂号号%1不存在").arg(number));
    if (rows.isEmpty())
        throw db::DbError(QStringLiteral("ORA-20002: 未找到该病人的住院或挂号信息"));
    const QVariantMap& r = rows.first();
    setIfDeclared(call, QStringLiteral("PBRID00"), r.value("BRID00"));
    // The id and the number share their outputs between both kinds; PMZZYBZ below tells the caller
    // which kind they belong to.
    setIfDeclared(call, QStringLiteral("PZYGHID"), inpatient ? r.value("ZYID00") : r.value("GHID00"));
    setIfDeclared(call, QStringLiteral("PZYHGHH"), inpatient ? r.value("ZYH000") : r.value("GHH000"));
    setIfDeclared(call, QStringLiteral("PMZZYBZ"), inpatient ? QStringLiteral("1") : QStringLiteral("0"));
    setIfDeclared(call, QStringLiteral("PXM0000"), r.value("XM0000"));
    setIfDeclared(call, QStringLiteral("PXB0000"), r.value("XB0000"));
    setIfDeclared(call, QStringLiteral("PCSRQ00"), r.value("CSRQ00"));
    setIfDeclared(call, QStringLiteral("PCH0000"), inpatient ? r.value("RYCWH0") : QVariant(QStringLiteral("0")));
    setIfDeclared(call, QStringLiteral("PKSMC00"), r.value("BMMC00"));
    setIfDeclared(call, QStringLiteral("PYBLB00"), r.value("YBLB00"));
    setIfDeclared(call, QStringLiteral("PYBBRLB"), r.value("YBLB00"));
    setIfDeclared(call, QStringLiteral("PYBMC00"), r.value("YBLB00"));
    setIfDeclared(call, QStringLiteral("PFBMC00"), r.value("FBMC00"));
    setIfDeclared(call, QStringLiteral("PFBBH00"), QVariant());
    // The balance that does not belong to the kind found is 0 and not null.
    setIfDeclared(call, QStringLiteral("PMZYE00"), inpatient ? QVariant(0.0) : r.value("MZYE00"));
    setIfDeclared(call, QStringLiteral("PZYYE00"), inpatient ? r.value("ZYE000") : QVariant(0.0));
    setIfDeclared(call, QStringLiteral("PBRNL00"),
                  ageText(r.value("CSRQ00"), serverText(c, "YYYYMMDD")));
}

const db::ProcedureDefinition getPatientProc(QStringLiteral("SP_YJ_GETBRXX"), getPatient);

// SP_YS_JYSQWH / SP_XK_JYSQWH: adds (POPFLAG 2) or deletes (POPFLAG 3) a medical-technology
// order of one item for an admission ("1") or a registration ("0"). PCOMMIT "Y" commits. A
// doctor's order (SP_YS_JYSQWH) starts in state "0", one the blood bank places itself
// (SP_XK_JYSQWH) is confirmed at once ("1"); "2" and above are charged and cannot be deleted.
void orderItem(db::Connection& c, db::ProcCall& call, const QString& initialState) {
    const int op = call.value(QStringLiteral("POPFLAG")).toInt();
    if (op == 3) {
        const qint64 doc = call.value(QStringLiteral("PYJDJH0")).toLongLong();
        db::Params p{{QStringLiteral("YJDJH0"), doc}};
        // Counts rows of the whole document, so one executed or charged item among three is enough
        // to refuse the deletion of all three.
        const QVariant done = c.scalar(
            QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE YJDJH0 = :YJDJH0 AND (XMZT00 IN ('2', '3') OR SFBZ00 = '1')"), p);
        if (done.toInt() > 0)
            throw db::DbError(QStringLiteral("ORA-20011: 该单据已执行或已收费，不能删除"));
        // A number without rows passes the check with a count of 0 and deletes nothing, without an
        // error.
        c.exec(QStringLiteral("DELETE FROM YJ_YW0000 WHERE YJDJH0 = :YJDJH0"), p);
    } else if (op == 2) {
        const QVariant itemId = call.value(QStringLiteral("PZLXMID"));
        if (isNullOrEmpty(itemId))
            throw db::DbError(QStringLiteral("ORA-20012: 诊疗项目不能为空"));
        // Unit and price are copied from the catalogue into the order row; executeOrder charges
        // the price stored there, so a later catalogue change does not reach an order already
        // placed.
        const auto items = c.rows(QStringLiteral("SELECT ZLXMID, DW0000, DJ0000 FROM BM_ZLZD00 WHERE ZLXMID = :ID"),
                                  {{QStringLiteral("ID"), itemId.toLongLong()}});
        if (items.isEmpty())
            throw db::DbError(QStringLiteral("ORA-20013: 诊疗项目%1不存在").arg(itemId.toString()));
        const QString kind = text(call.value(QStringLiteral("PMZZYBZ")));
        const qint64 visit = call.value(QStringLiteral("PGHID00")).toLongLong();
        // The patient is looked up from the visit, not taken from the call, so the order cannot
        // pair one patient with the visit of another. PGHID00 is an admission id for "1" and a
        // registration id for "0".
        QVariant brid;
        if (kind == QLatin1String("1"))
            brid = c.scalar(QStringLiteral("SELECT BRID00 FROM ZY_BRXXB0 WHERE ZYID00 = :ID"), {{QStringLiteral("ID"), visit}});
        else if (kind == QLatin1String("0"))
            brid = c.scalar(QStringLiteral("SELECT BRID00 FROM SF_BRXXB0 WHERE GHID00 = :ID"), {{QStringLiteral("ID"), visit}});
        else
            throw db::DbError(QStringLiteral("ORA-20014: 门诊住院标志无效：%1").arg(kind));
        if (!brid.isValid() || brid.isNull())
            throw db::DbError(kind == QLatin1String("1") ? QStringLiteral("ORA-20015: 住院记录%1不存在").arg(visit)
                                                         : QStringLiteral("ORA-20015: 挂号记录%1不存在").arg(visit));
        // With 0 a new document starts; a number passed in adds the item to that document. A
        // caller can thus order several items by handing back the PYJDJH0 returned for the first.
        qint64 doc = call.value(QStringLiteral("PYJDJH0")).toLongLong();
        if (doc == 0)
            doc = c.scalar(QStringLiteral("SELECT SQ_YJ_YW0000_YJDJH0.NextVal FROM DUAL")).toLongLong();
        // A missing quantity means 1; an explicit 0 stays 0.
        const double qty = isNullOrEmpty(call.value(QStringLiteral("PSL0000"))) ? 1.0
                                                                                : call.value(QStringLiteral("PSL0000")).toDouble();
        // An empty value is stored as null, because toLongLong() would turn it into 0, which reads
        // like a real id.
        const auto num = [&](const char* n) {
            const QVariant v = call.value(QLatin1String(n));
            return isNullOrEmpty(v) ? QVariant() : QVariant(v.toLongLong());
        };
        const auto txt = [&](const char* n) { return db::textOrNull(text(call.value(QLatin1String(n)))); };
        // PCZY000 fills both LRY000 and CZY000. SFBZ00 starts as '0', so the deletion above still
        // accepts the row until executeOrder charges it.
        c.exec(QStringLiteral(
                   "INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, SL0000, DW0000, DJ0000, XMZT00, SFBZ00, "
                   "KDYS00, KDKSBH, YJKSBH, KDRQ00, KDSJ00, LRY000, CZY000, BZ0000, DTZYJD, ZDID00, ZDMC00, ZXMID0, "
                   "TZBZ00, JZBZ00, BBID00) VALUES (:YJDJH0, :ZLXMID, :BRID00, :ZYGHID, :MZZYBZ, :SL0000, :DW0000, "
                   ":DJ0000, :XMZT00, '0', :KDYS00, :KDKSBH, :YJKSBH, TO_CHAR(SYSDATE, 'YYYYMMDD'), "
                   "TO_CHAR(SYSDATE, 'HH24:MI:SS'), :CZY000, :CZY000, :BZ0000, :DTZYJD, :ZDID00, :ZDMC00, :ZXMID0, "
                   ":TZBZ00, :JZBZ00, :BBID00)"),
               {{QStringLiteral("YJDJH0"), doc},
                {QStringLiteral("ZLXMID"), itemId.toLongLong()},
                {QStringLiteral("BRID00"), brid},
                {QStringLiteral("ZYGHID"), visit},
                {QStringLiteral("MZZYBZ"), kind},
                {QStringLiteral("SL0000"), qty},
                {QStringLiteral("DW0000"), items.first().value("DW0000")},
                {QStringLiteral("DJ0000"), items.first().value("DJ0000")},
                {QStringLiteral("XMZT00"), initialState},
                {QStringLiteral("KDYS00"), num("PKDYS00")},
                {QStringLiteral("KDKSBH"), num("PKDKSBH")},
                {QStringLiteral("YJKSBH"), num("PYJKSBH")},
                {QStringLiteral("CZY000"), num("PCZY000")},
                {QStringLiteral("BZ0000"), txt("PBZ0000")},
                {QStringLiteral("DTZYJD"), num("PDTZYJD")},
                {QStringLiteral("ZDID00"), txt("PZDID00")},
                {QStringLiteral("ZDMC00"), txt("PZDMC00")},
                {QStringLiteral("ZXMID0"), txt("PZXMID0")},
                {QStringLiteral("TZBZ00"), txt("PTZBZ00")},
                {QStringLiteral("JZBZ00"), txt("PJZBZ00")},
                {QStringLiteral("BBID00"), txt("PBBID00")}});
        call.setValue(QStringLiteral("PYJDJH0"), doc);
        setIfDeclared(call, QStringLiteral("PZXJG00"), QStringLiteral("成功"));
        setIfDeclared(call, QStringLiteral("PZXBZ00"), 0);
    } else {
        // A missing POPFLAG reads as 0 and ends here too, before the commit.
        throw db::DbError(QStringLiteral("ORA-20010: 操作标志无效：%1").arg(op));
    }
    if (text(call.value(QStringLiteral("PCOMMIT"))).toUpper() == QLatin1String("Y"))
        c.commit();
}

const db::ProcedureDefinition orderProcYS(QStringLiteral("SP_YS_JYSQWH"),
                                         [](db::Connection& c, db::ProcCall& call) { orderItem(c, call, QStringLiteral("0")); });
const db::ProcedureDefinition orderProcXK(QStringLiteral("SP_XK_JYSQWH"),
                                         [](db::Connection& c, db::ProcCall& call) { orderItem(c, call, QStringLiteral("1")); });

// SP_YJ_YWZX00: executes the open items of a document (one item when PZLXMID is given),
// charges them and, for lab items, creates the lab samples of the document.
void executeOrder(db::Connection& c, db::ProcCall& call) {
    const qint64 doc = call.value(QStringLiteral("PYJDJH0")).toLongLong();
    const QVariant item = call.value(QStringLiteral("PZLXMID"));
    db::Params p{{QStringLiteral("YJDJH0"), doc}};
    // The condition and its parameter are added together, so the statement and its parameters
    // match.
    QString itemCond;
    if (!isNullOrEmpty(item)) {
        itemCond = QStringLiteral(" AND y.ZLXMID = :ZLXMID");
        p.insert(QStringLiteral("ZLXMID"), item.toLongLong());
    }
    // Only states '0' and '1' are open, so a second run on the same document finds no rows and
    // fails instead of charging again. The LEFT JOIN keeps items missing from the catalogue; their
    // XMFL00 is null and they get no sample.
    const auto open = c.rows(QStringLiteral("SELECT y.ZLXMID, y.SL0000, y.DJ0000, y.BRID00, y.ZYGHID, y.MZZYBZ, y.KDKSBH, "
                                            "y.KDYS00, d.XMFL00 FROM YJ_YW0000 y LEFT JOIN BM_ZLZD00 d ON d.ZLXMID = y.ZLXMID "
                                            "WHERE y.YJDJH0 = :YJDJH0 AND y.XMZT00 IN ('0', '1')") +
                                 itemCond,
                             p);
    if (open.isEmpty())
        throw db::DbError(QStringLiteral("ORA-20021: 单据%1没有可执行的项目").arg(doc));
    const QString badge = text(call.value(QStringLiteral("PXKH000")));
    const QVariant executor =
        c.scalar(QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE UPPER(XKH000) = UPPER(:XKH000)"), {{QStringLiteral("XKH000"), badge}});
    if (!executor.isValid() || executor.isNull())
        throw db::DbError(QStringLiteral("ORA-20022: 执行人胸卡号%1无效").arg(badge));
    const QVariant qtyParam = call.value(QStringLiteral("PZXSL00"));
    // Read once before the loop, so all items and samples of this run carry the same date and
    // time.
    const QString date = serverText(c, "YYYYMMDD");
    const QString time = serverText(c, "HH24:MI:SS");
    for (const QVariantMap& r : open) {
        // PZXSL00 replaces the ordered quantity of each item handled, not just of one: at a price
        // of 15.5, an ordered 2 costs 31, and with PZXSL00 3 it costs 46.5.
        const double qty = isNullOrEmpty(qtyParam) ? r.value("SL0000").toDouble() : qtyParam.toDouble();
        // The state is tested again here, so a row that left the open states after the query stays
        // unchanged.
        c.exec(QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '3', SFBZ00 = '1', ZXSL00 = :ZXSL00, JE0000 = :JE0000, "
                              "ZXRQ00 = :ZXRQ00, ZXSJ00 = :ZXSJ00, ZXR000 = :ZXR000, ZXKS00 = :ZXKS00 "
                              "WHERE YJDJH0 = :YJDJH0 AND ZLXMID = :ZLXMID AND XMZT00 IN ('0', '1')"),
               {{QStringLiteral("ZXSL00"), qty},
                {QStringLiteral("JE0000"), qty * r.value("DJ0000").toDouble()},
                {QStringLiteral("ZXRQ00"), date},
                {QStringLiteral("ZXSJ00"), time},
                {QStringLiteral("ZXR000"), executor},
                {QStringLiteral("ZXKS00"), call.value(QStringLiteral("PZXKS00"))},
                {QStringLiteral("YJDJH0"), doc},
                {QStringLiteral("ZLXMID"), r.value("ZLXMID")}});
        if (r.value("XMFL00").toString() != QLatin1String("JY"))
            continue;
        const bool inpatient = r.value("MZZYBZ").toString() == QLatin1String("1");
        // Both queries name the number NO, so the code below reads it the same way for either
        // kind.
        const auto visit = c.rows(inpatient ? QStringLiteral("SELECT ZYH000 AS NO, XM0000 FROM ZY_BRXXB0 WHERE ZYID00 = :ID")
                                            : QStringLiteral("SELECT GHH000 AS NO, XM0000 FROM SF_BRXXB0 WHERE GHID00 = :ID"),
                                  {{QStringLiteral("ID"), r.value("ZYGHID")}});
        // value(0) gives an empty map when the visit has no row, so the sample is still created,
        // with null number and name.
        const QVariantMap v = visit.value(0);
        c.exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, YJDJH0, ZLXMID, BRID00, ZYGHID, ZYHGHH, MZZYBZ, BRXM00, SQRQ00, "
                              "SQSJ00, SQKS00, SQYS00, JGZT00, SFBZ00, YXBZ00) "
                              "VALUES (SQ_JY_YW0000_JYYWID.NextVal, :YJDJH0, :ZLXMID, :BRID00, :ZYGHID, :ZYHGHH, :MZZYBZ, "
                              ":BRXM00, :RQ, :SJ, :SQKS00, :SQYS00, '0', '2', 'N')"),
               {{QStringLiteral("YJDJH0"), doc},
                {QStringLiteral("ZLXMID"), r.value("ZLXMID")},
                {QStringLiteral("BRID00"), r.value("BRID00")},
                {QStringLiteral("ZYGHID"), r.value("ZYGHID")},
                {QStringLiteral("ZYHGHH"), v.value("NO")},
                {QStringLiteral("MZZYBZ"), r.value("MZZYBZ")},
                {QStringLiteral("BRXM00"), v.value("XM0000")},
                {QStringLiteral("RQ"), date},
                {QStringLiteral("SJ"), time},
                {QStringLiteral("SQKS00"), r.value("KDKSBH")},
                {QStringLiteral("SQYS00"), r.value("KDYS00")}});
    }
    // The declaration without PCOMMIT commits its own work; with it, "N" leaves the commit to the caller.
    if (!call.has(QStringLiteral("PCOMMIT")) || text(call.value(QStringLiteral("PCOMMIT"))).toUpper() == QLatin1String("Y"))
        c.commit();
}

const db::ProcedureDefinition executeProc(QStringLiteral("SP_YJ_YWZX00"), executeOrder);

} // namespace

void RegisterPatientProcedures() {
    // A definition takes effect only once it is added here; RegisterDatabaseLibrary calls this
    // during its single run.
    db::SqlFunctionRegistry::add(ageFunction);
    db::SqlFunctionRegistry::add(ageFunction2);
    db::ProcedureRegistry::add(getPatientProc);
    db::ProcedureRegistry::add(orderProcYS);
    db::ProcedureRegistry::add(orderProcXK);
    db::ProcedureRegistry::add(executeProc);
}
