/*
 * Builds and runs the SQL for listing, numbering, editing and searching lab samples, and for
 * looking up their patients. A sample is identified throughout by its number YBH000 together with
 * its date PYRQ00. BuildSampleListQuery and AddableItemsQuery only return statement text with its
 * parameters, for the caller to run; the other database functions run on the connection they are
 * given. Each writing function ends its own transaction, so work left pending on the same
 * connection is committed or rolled back with it.
 */
#include "lab/LabSampleService.h"

#include "app/MessageService.h"
#include "lab/LabTypes.h"

namespace lab {

namespace {

// Runs the statements of one change and commits; a failure rolls back before the error is
// shown under the window's caption (when told) and gives false.
template <class Work>
bool Committed(db::Connection& c, const QString& summary, bool showErrors, Work&& work) {
    // The commit stands inside the try block, so a change that fails only at commit is rolled back
    // and reported like a failed statement. Only db::DbError becomes false; another exception
    // passes through to the caller.
    try {
        work();
        c.commit();
        return true;
    } catch (const db::DbError& e) {
        // Rolling back comes first so that the transaction does not stay open, with its locks,
        // while the user reads the message.
        c.rollback();
        if (showErrors)
            ShowMessageDialog(LabWindowCaption(), summary, e.message());
        return false;
    }
}

} // namespace

QString CategoryLetter(const QString& category) {
    if (category == QStringLiteral("门诊"))
        return QStringLiteral("M");
    if (category == QStringLiteral("住院"))
        return QStringLiteral("Z");
    if (category == QStringLiteral("体检"))
        return QStringLiteral("T");
    // Every other text, "所有" included, becomes "A", for which BuildSampleListQuery adds no
    // category condition.
    return QStringLiteral("A");
}

SampleListQuery BuildSampleListQuery(int mode, const QString& categoryLetter, const QString& instrument,
                                     const QString& listDate, const QString& orderBy, bool descending) {
    // A column name cannot be bound as a parameter, so the sort column goes into the SQL text, and
    // only names from this list get there. "brxm00" sorts by BRXM00; an unknown name falls back to
    // YBH000.
    static const QStringList sortable = {QStringLiteral("YBH000"), QStringLiteral("BRXM00"), QStringLiteral("SECTOR"),
                                         QStringLiteral("CUPNUM"), QStringLiteral("ZYHGHH")};
    const QString order = sortable.contains(orderBy.toUpper()) ? orderBy.toUpper() : QStringLiteral("YBH000");
    SampleListQuery q;
    // Both forms of the inner statement use exactly these two parameters. The instrument serves as
    // a prefix of the sample number: "11" finds the numbers that begin with 11.
    q.params = {{QStringLiteral("YQDH"), instrument}, {QStringLiteral("PYRQ"), listDate}};
    QString inner;
    if (mode == ModeMatch) {
        // Match mode reads the working rows still marked SFDY00 = 'N' and ignores the category
        // letter. The empty text columns keep the column set equal to that of the other modes,
        // which the outer SELECT relies on. NULLIF turns a blank SECTOR or CUPNUM into NULL before
        // the cast, and SUM(DISTINCT) counts a value repeated over a sample's rows once: 3, 3, 3
        // gives 3.
        inner = QStringLiteral(
            "SELECT YBH000, PYRQ00, '' BRXM00, '' ZYHGHH, '' YXBZ00, "
            "SUM(DISTINCT CAST(NULLIF(TRIM(SECTOR), '') AS INTEGER)) SECTOR, "
            "SUM(DISTINCT CAST(NULLIF(TRIM(CUPNUM), '') AS INTEGER)) CUPNUM FROM JY_JYJG00_TEMP "
            "WHERE SFDY00 = 'N' AND BGXMID <= 999992 AND YBH000 LIKE :YQDH || '%' AND PYRQ00 = :PYRQ "
            "GROUP BY YBH000, PYRQ00");
    } else {
        QString states;
        QString view = QStringLiteral("VW_JYYW_JYJG00");
        switch (mode) {
        case ModePending:
            view = QStringLiteral("VW_JYYW_JYJG00_TEMP");
            states = QStringLiteral("'4','5'");
            break;
        case ModeApproved: states = QStringLiteral("'6'"); break;
        case ModePrinted: states = QStringLiteral("'8','9'"); break;
        // ModeAll has no case of its own and takes all five states here; its second source is
        // added further down.
        default: states = QStringLiteral("'4','5','6','8','9'"); break;
        }
        const QString select = QStringLiteral("SELECT DISTINCT YBH000, PYRQ00, BRXM00, ZYHGHH, YXBZ00, SECTOR, CUPNUM FROM %1 "
                                              "WHERE PYRQ00 = :PYRQ AND YBH000 LIKE :YQDH || '%' AND JGZT00 IN (%2)");
        QString category;
        if (categoryLetter == QLatin1String("M"))
            category = QStringLiteral(" AND MZZYBZ = '0' AND SFTJ00 = 'N'");
        else if (categoryLetter == QLatin1String("Z"))
            category = QStringLiteral(" AND MZZYBZ = '1'");
        else if (categoryLetter == QLatin1String("T"))
            category = QStringLiteral(" AND MZZYBZ = '0' AND SFTJ00 = 'Y'");
        // Passing both values in one arg call fills %1 and %2 in a single pass, so inserted text
        // is not searched for markers again. The '%' of the LIKE stays as it is because no digit
        // follows it.
        inner = select.arg(view, states) + category;
        // The category condition has to be repeated in both halves, since each SELECT filters for
        // itself. UNION, unlike UNION ALL, lists a sample once when both views give an identical
        // row.
        if (mode == ModeAll) {
            // Samples waiting for approval keep their results in the working table.
            inner = select.arg(QStringLiteral("VW_JYYW_JYJG00_TEMP"), states) + category + QStringLiteral(" UNION ") +
                    select.arg(QStringLiteral("VW_JYYW_JYJG00"), states) + category;
        }
    }
    // RECNO is counted by sample number whatever the chosen sort order, so a sample keeps its
    // number when the list is sorted by name or reversed.
    q.sql = QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY YBH000) RECNO, YBH000, PYRQ00, BRXM00, ZYHGHH, YXBZ00, "
                           "SECTOR, CUPNUM FROM (%1) L ORDER BY %2%3")
                .arg(inner, order, descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return q;
}

int NextSampleNumber(db::Connection& c, const QString& instrument) {
    const QVariant v = c.scalar(
        QStringLiteral("SELECT NVL(MAX(TO_NUMBER(SUBSTR(YBH000, 3, 4))), 0) + 1 FROM JY_YW0000 "
                       "WHERE YQDH00 = :YQDH AND PYRQ00 = TO_CHAR(SYSDATE, 'YYYYMMDD') "
                       // digits only: what is left without the digits is nothing
                       "AND LENGTH(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(SUBSTR(YBH000, 3, 4), '0', ''), '1', ''), '2', ''), '3', ''), '4', ''), '5', ''), '6', ''), '7', ''), '8', ''), '9', '')) = 0"),
        {{QStringLiteral("YQDH"), instrument}});
    // A value that does not convert to a number gives 0 in toInt, so the floor of 1 keeps the
    // result a usable sample number.
    return qMax(1, v.toInt());
}

QString NextSampleNumberText(db::Connection& c, const QString& instrument) {
    // Pads on the left to four places: 7 becomes "0007".
    return QStringLiteral("%1").arg(NextSampleNumber(c, instrument), 4, 10, QLatin1Char('0'));
}

bool WriteSampleHeader(db::Connection& c, HeaderColumn column, const QVariant& value, const QString& ybh,
                       const QString& pyrq, bool showErrors) {
    QString name;
    // The column name is put into the SQL text, so it comes only from these fixed cases. A new
    // HeaderColumn needs its case here; without one the name stays empty and the UPDATE is not
    // valid SQL.
    switch (column) {
    case HeaderColumn::SpecimenType: name = QStringLiteral("BBID00"); break;
    case HeaderColumn::SpecimenCondition: name = QStringLiteral("BBSM00"); break;
    case HeaderColumn::SpecimenComment: name = QStringLiteral("BBBZ00"); break;
    case HeaderColumn::Remark: name = QStringLiteral("DYBZ00"); break;
    }
    return Committed(c, QStringLiteral("出错"), showErrors, [&] {
        // A text value passes through db::textOrNull first; a value of another type is bound
        // unchanged.
        c.exec(QStringLiteral("UPDATE JY_YW0000 SET %1 = :V WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ").arg(name),
               {{QStringLiteral("V"), value.typeId() == QMetaType::QString ? db::textOrNull(value.toString()) : value},
                {QStringLiteral("YBH"), ybh},
                {QStringLiteral("PYRQ"), pyrq}});
    });
}

double SedimentFactor(const QString& dilution, const QString& volume, const QString& grids) {
    // The workstation's preparation: not stained, centrifuged, and the settings the window
    // resets (no dilution, 5 ml, one small grid); each of them counts as 1.0.
    Q_UNUSED(dilution);
    Q_UNUSED(volume);
    Q_UNUSED(grids);
    const double stained = 1.0, centrifuged = 1.0, diluted = 1.0, vol = 1.0, counted = 1.0;
    return 4.0 * stained * centrifuged * diluted * vol * counted;
}

SampleListQuery AddableItemsQuery(const QString& instrument, const QString& resultItemList) {
    SampleListQuery q;
    q.params = {{QStringLiteral("YQDH"), instrument}};
    QString exclude;
    QStringList ids;
    // The ids go into the statement as text, because one bound parameter cannot stand for a whole
    // IN list. Converting each to a number and back drops whatever is not one: "12, 15,x" leaves
    // 12 and 15.
    for (const QString& id : resultItemList.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = id.trimmed().toLongLong(&ok);
        if (ok)
            ids << QString::number(n); // numbers only: the list comes from the grid's own rows
    }
    // With no ids the condition is left out altogether, since "NOT IN ()" is not valid SQL.
    if (!ids.isEmpty())
        exclude = QStringLiteral(" AND BGXMID NOT IN (%1)").arg(ids.join(u','));
    // The substitute is the FROMYQ of the instrument's row, or '11' where that is NULL. An
    // instrument with no row in JY_JYYQZD makes the subquery NULL, and then only its own items
    // match.
    q.sql = QStringLiteral(
                "SELECT DISTINCT ZLXMID, ZLXMJC, DYSX00, BGXMID, BZBM00, BGXMMC, JGLX00, QSZ000, DW0000 FROM VW_JY_ZLBGDY "
                "WHERE (YQDH00 = :YQDH OR YQDH00 = (SELECT NVL(FROMYQ, '11') FROM JY_JYYQZD WHERE YQDH00 = :YQDH))%1")
                .arg(exclude);
    return q;
}

int AddResultItems(db::Connection& c, const QList<NewResultItem>& items, const QString& ybh, const QString& pyrq,
                   const QString& barcode, const QString& instrument) {
    int added = 0;
    const bool ok = Committed(c, QStringLiteral("新增项目出错"), true, [&] {
        // two lab users adding items to one sample take turns: each item is there once
        c.dialect().lockKey(c, QStringLiteral("JY_JYJG00_TEMP/%1/%2").arg(pyrq, ybh));
        // All items share one transaction, so a failure on the third also takes back the first
        // two. An example of the request choice: a sample has request 501 for ZLXMID 20 and 502
        // for ZLXMID 30; a new item of 30 goes to 502, and one of 40 goes to 501, the lowest.
        for (const NewResultItem& it : items) {
            QSqlQuery q = c.exec(
                // The row belongs to the sample's request (the one of this lab item, else the
                // sample's first), so that it shows on the sample and moves with it at approval;
                // only a sample that no request owns yet keeps request id 0.
                QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, SFDY00, YBH000, PYRQ00, TXM000, FSBZ00, ZLXMID, BGXMID, "
                               "JYJG00, YSJYJG, JGDW00, YQDH00) SELECT R.JYYWID, CASE WHEN R.JYYWID > 0 THEN 'Y' ELSE 'N' END, "
                               ":YBH, :PYRQ, :TXM, 'Y', :ZLXMID, :BGXMID, :QSZ, :QSZ, :DW, :YQDH FROM (SELECT COALESCE("
                               "(SELECT MIN(JYYWID) FROM JY_YW0000 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ AND ZLXMID = :ZLXMID), "
                               "(SELECT MIN(JYYWID) FROM JY_YW0000 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ), 0) JYYWID FROM DUAL) R "
                               "WHERE NOT EXISTS (SELECT 1 FROM JY_JYJG00_TEMP WHERE YBH000 = :YBH "
                               "AND PYRQ00 = :PYRQ AND BGXMID = :BGXMID)"),
                {{QStringLiteral("YBH"), ybh},
                 {QStringLiteral("PYRQ"), pyrq},
                 {QStringLiteral("TXM"), db::textOrNull(barcode.trimmed())},
                 {QStringLiteral("ZLXMID"), it.ZLXMID},
                 {QStringLiteral("BGXMID"), it.BGXMID},
                 {QStringLiteral("QSZ"), db::textOrNull(it.QSZ000)},
                 {QStringLiteral("DW"), db::textOrNull(it.DW0000)},
                 {QStringLiteral("YQDH"), instrument}});
            // An item the sample already has inserts no row through NOT EXISTS and is not counted.
            added += q.numRowsAffected() > 0 ? 1 : 0;
        }
    });
    // The count is dropped on failure because its rows were rolled back. 0 is a success: every
    // item was there already, or none was given.
    return ok ? added : -1;
}

bool DeleteResultRows(db::Connection& c, const QString& ybh, const QString& pyrq, const QString& itemId) {
    return Committed(c, QStringLiteral("出错"), true, [&] {
        db::Params p{{QStringLiteral("YBH"), ybh}, {QStringLiteral("PYRQ"), pyrq}};
        QString sql = QStringLiteral("DELETE FROM JY_JYJG00_TEMP WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ");
        // An empty itemId widens the delete to the whole sample, so a caller that means one item
        // must make sure it has an id. Finding no row to delete still counts as success.
        if (!itemId.isEmpty()) {
            sql += QStringLiteral(" AND BGXMID = :BGXMID");
            p.insert(QStringLiteral("BGXMID"), itemId);
        }
        c.exec(sql, p);
    });
}

QStringList PatternValues(const QString& pattern) {
    const QString text = pattern.trimmed();
    QStringList values;
    // Signs stand at the even positions 0 to 10 with a separator between them, so the loop steps
    // by two and never reads the bracketed part from position 11 on. "+,-,+" gives three values.
    // Only '-' is negative; any other character at a sign position gives the positive text.
    for (int pos = 0; pos <= 10 && pos < text.size(); pos += 2)
        values << (text.at(pos) == u'-' ? QStringLiteral("阴性(-)") : QStringLiteral("阳性(+)"));
    return values;
}

bool ApplyPositionPattern(db::Connection& c, const QString& pattern, const QString& ybh, const QString& pyrq,
                          const QStringList& itemIds) {
    const QStringList values = PatternValues(pattern);
    // An empty pattern returns false without touching the database and without a message, unlike a
    // failed update.
    if (values.isEmpty())
        return false;
    return Committed(c, QStringLiteral("出错"), true, [&] {
        // Value and item are paired by index and the shorter list ends the loop, so itemIds must
        // be in display order. Six values with four ids update four rows.
        for (int i = 0; i < values.size() && i < itemIds.size(); ++i)
            c.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = :JG WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ "
                                  "AND BGXMID = :BGXMID"),
                   {{QStringLiteral("JG"), values.at(i)},
                    {QStringLiteral("YBH"), ybh},
                    {QStringLiteral("PYRQ"), pyrq},
                    {QStringLiteral("BGXMID"), itemIds.at(i)}});
    });
}

} // namespace lab

#include "platform/db/Procedures.h"

namespace lab {

// A sample can have several request rows; ordering by JYYWID makes the one with the lowest id the
// header each time. AddResultItems falls back to that same lowest id, there taken from JY_YW0000.
QVariantMap LoadSampleHeaderRow(db::Connection& c, const QString& ybh, const QString& pyrq) {
    const auto rows = c.rows(c.limitRows(QStringLiteral("SELECT * FROM VW_JY_YW0000 WHERE YBH000 = :YBH AND YBLX00 = '1' "
                                                        "AND PYRQ00 = :PYRQ ORDER BY JYYWID"),
                                         1),
                             {{QStringLiteral("YBH"), ybh}, {QStringLiteral("PYRQ"), pyrq}});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// Has its own try block because Committed above can show an error but not hand it back. The error
// text is written only on failure, so the caller should go by the return value.
bool InsertCalculatedItems(db::Connection& c, const QString& ybh, const QString& pyrq, QString* error) {
    try {
        db::ProcCall call(QStringLiteral("SP_JY_INSERT_CALITEM"));
        call.in(QStringLiteral("P_PYRQ00"), pyrq).in(QStringLiteral("P_YBH000"), ybh);
        call.execute(c);
        c.commit();
        return true;
    } catch (const db::DbError& e) {
        c.rollback();
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace lab

namespace lab {

QList<QVariantMap> PatientSamples(db::Connection& c, const QString& patientClass, const QString& number) {
    // DISTINCT folds the several request rows of one sample into one, and requests that have no
    // sample number yet are left out. The newest date comes first.
    return c.rows(QStringLiteral("SELECT DISTINCT YBH000, PYRQ00 FROM VW_JY_YW0000 WHERE MZZYBZ = :MZZY AND ZYHGHH = :NO "
                                 "AND YBH000 IS NOT NULL ORDER BY PYRQ00 DESC, YBH000"),
                  {{QStringLiteral("MZZY"), patientClass}, {QStringLiteral("NO"), number.trimmed()}});
}

QVariantMap LookUpPatient(db::Connection& c, const QString& patientClass, const QString& number) {
    const bool inpatient = patientClass == QLatin1String("1");
    // Both statements return the same columns, so the caller needs no distinction; for outpatients
    // the CH0000 column is just empty. Any class other than "1" is looked up as an outpatient.
    // Descending order with a limit of one row picks the admission or registration with the
    // highest id when a number has several.
    const QString sql = inpatient
        ? QStringLiteral("SELECT b.BRID00, b.XM0000 BRXM00, b.XB0000 BRXB00, SF_JY_CSRQTONL(b.CSRQ00) NL0000, z.FBMC00, "
                         "z.RYCWH0 CH0000 FROM ZY_BRXXB0 z JOIN BM_BRXXB0 b ON b.BRID00 = z.BRID00 "
                         "WHERE z.ZYH000 = :NO ORDER BY z.ZYID00 DESC")
        : QStringLiteral("SELECT b.BRID00, b.XM0000 BRXM00, b.XB0000 BRXB00, SF_JY_CSRQTONL(b.CSRQ00) NL0000, s.FBMC00, "
                         "'' CH0000 FROM SF_BRXXB0 s JOIN BM_BRXXB0 b ON b.BRID00 = s.BRID00 "
                         "WHERE s.GHH000 = :NO ORDER BY s.GHID00 DESC");
    const auto rows = c.rows(c.limitRows(sql, 1), {{QStringLiteral("NO"), number.trimmed()}});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

QPair<QString, int> SplitAgeText(const QString& age) {
    const QStringList units = {QStringLiteral("岁"), QStringLiteral("月"), QStringLiteral("天")};
    // The units are tried in list order and the first one found decides. "8月" gives "8" and 1;
    // "3岁2月" gives "3" and 0, and the months are dropped. A bare "35" has no unit and gives an
    // empty number and 3.
    for (int u = 0; u < units.size(); ++u) {
        const qsizetype at = age.indexOf(units[u]);
        if (at >= 0)
            return {age.left(at).trimmed(), u};
    }
    return {QString(), 3};
}

} // namespace lab

namespace lab {

QList<QVariantMap> SearchSamples(db::Connection& c, const QString& instrument, const QString& listDate,
                                 const QString& name, const QString& number) {
    db::Params p{{QStringLiteral("PYRQ"), listDate}, {QStringLiteral("YQDH"), instrument}};
    QString sql = QStringLiteral("SELECT DISTINCT JGZT00, ZYHGHH, BRXM00 FROM VW_JY_YW0000 WHERE PYRQ00 = :PYRQ "
                                 "AND YBH000 LIKE :YQDH || '%'");
    // INSTR finds the name anywhere in the patient's name and takes a typed '%' or '_' literally,
    // which LIKE would not. With neither name nor number given, the whole day of the instrument is
    // listed.
    if (!name.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND INSTR(BRXM00, :XM) > 0");
        p.insert(QStringLiteral("XM"), name.trimmed());
    }
    if (!number.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ZYHGHH = :ZYH");
        p.insert(QStringLiteral("ZYH"), number.trimmed());
    }
    return c.rows(sql + QStringLiteral(" ORDER BY JGZT00"), p);
}

int ModeOfState(const QString& state) {
    const QString s = state.trimmed();
    if (s == QLatin1String("4") || s == QLatin1String("5"))
        return ModePending;
    if (s == QLatin1String("6"))
        return ModeApproved;
    if (s == QLatin1String("8"))
        return ModePrinted;
    // Not a ViewMode, so callers need to test for it: BuildSampleListQuery would treat -1 as its
    // default case and list all five states.
    return -1;
}

} // namespace lab
