/*
 * Searches lab samples by optional criteria and loads the results of one of them, reading through
 * the caller's connection and changing nothing. FindSamples builds its statement step by step:
 * each filter that is set adds its condition and its bound value together. The PYRQ00 and YBH000
 * of a row it returns are the date and sample that SampleResults needs. SampleResults adds a
 * ready-made range text to its rows, and ResultMark then works on one such row without the
 * database.
 */
#include "lab/LabResultQuery.h"

#include "platform/db/Connection.h"

namespace labquery {

QList<QVariantMap> FindSamples(db::Connection& c, const Criteria& criteria) {
    // A sample can have several rows in JY_YW0000, so the statement groups by date and number and
    // takes MAX of the other columns. MAX ignores NULL, so a value present on just one of the rows
    // still shows.
    QString sql = QStringLiteral(
        "SELECT Y.PYRQ00 AS PYRQ00, Y.YBH000 AS YBH000, MAX(COALESCE(Y.BRXM00, P.XM0000)) AS BRXM00, "
        "MAX(Y.MZZYBZ) AS MZZYBZ, MAX(Y.ZYHGHH) AS ZYHGHH, MAX(D.BMMC00) AS SQKSMC, MAX(Y.JGZT00) AS JGZT00, "
        "MAX(Y.CBGRQ0) AS CBGRQ0 "
        "FROM JY_YW0000 Y LEFT JOIN BM_BRXXB0 P ON P.BRID00 = Y.BRID00 LEFT JOIN BM_BMBM00 D ON D.BMBH00 = Y.SQKS00 "
        "WHERE Y.JGZT00 IN ('6', '8', '9') AND Y.PYRQ00 >= :FROM AND Y.PYRQ00 <= :TO");
    // PYRQ00 is compared as text; year, month and day in fixed width make text order equal date
    // order.
    db::Params p{{QStringLiteral("FROM"), criteria.from.toString(QStringLiteral("yyyyMMdd"))},
                 {QStringLiteral("TO"), criteria.to.toString(QStringLiteral("yyyyMMdd"))}};
    if (!criteria.number.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND Y.ZYHGHH = :NUMBER");
        p.insert(QStringLiteral("NUMBER"), criteria.number.trimmed());
    }
    if (!criteria.patientClass.isEmpty()) {
        sql += QStringLiteral(" AND Y.MZZYBZ = :CLASS");
        p.insert(QStringLiteral("CLASS"), criteria.patientClass);
    }
    if (!criteria.name.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND COALESCE(Y.BRXM00, P.XM0000) LIKE :NAME");
        p.insert(QStringLiteral("NAME"), criteria.name.trimmed() + QLatin1Char('%'));
    }
    if (criteria.deptId != 0) {
        sql += QStringLiteral(" AND Y.SQKS00 = :DEPT");
        p.insert(QStringLiteral("DEPT"), criteria.deptId);
    }
    sql += QStringLiteral(" GROUP BY Y.PYRQ00, Y.YBH000 ORDER BY Y.PYRQ00 DESC, Y.YBH000");
    return c.rows(sql, p);
}

QList<QVariantMap> SampleResults(db::Connection& c, const QString& date, const QString& sample) {
    QList<QVariantMap> rows = c.rows(
        QStringLiteral("SELECT COALESCE(B.ZWMC00, B.BGXMMC) AS BGXMMC, R.JYJG00 AS JYJG00, R.JGZCBZ AS JGZCBZ, "
                       "R.SFCJJZ AS SFCJJZ, COALESCE(R.JGDW00, B.DW0000) AS JGDW00, R.CKFW00 AS CKFW00, "
                       "R.CKXX00 AS CKXX00, R.CKSX00 AS CKSX00 "
                       "FROM JY_JYJG00 R LEFT JOIN JY_BGXMZD B ON B.BGXMID = R.BGXMID "
                       "WHERE R.PYRQ00 = :PYRQ AND R.YBH000 = :YBH ORDER BY B.DYSX00, R.BGXMID"),
        {{QStringLiteral("PYRQ"), date}, {QStringLiteral("YBH"), sample}});
    for (QVariantMap& r : rows) {
        // The range as the result row keeps it: its text, else its limits.
        QString range = r.value(QStringLiteral("CKFW00")).toString().trimmed();
        const QString low = r.value(QStringLiteral("CKXX00")).toString().trimmed();
        const QString high = r.value(QStringLiteral("CKSX00")).toString().trimmed();
        // The limits are used only when there is no range text: "3.5" and "5.5" give "3.5-5.5",
        // and an upper limit "10" alone gives "-10".
        if (range.isEmpty() && (!low.isEmpty() || !high.isEmpty()))
            range = low + QStringLiteral("-") + high;
        // Stored under the new key CKFW, so the raw CKFW00 stays in the row as it was read.
        r.insert(QStringLiteral("CKFW"), range);
    }
    return rows;
}

QString ResultMark(const QVariantMap& result) {
    QString mark = result.value(QStringLiteral("JGZCBZ")).toString().trimmed();
    // The flag adds to the arrow and does not replace it: "↑" with "Y" gives "↑危急", and "Y"
    // without an arrow gives "危急" alone.
    if (result.value(QStringLiteral("SFCJJZ")).toString().trimmed() == QLatin1String("Y"))
        mark += QStringLiteral("危急");
    return mark;
}

} // namespace labquery
