#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace db {
class Connection;
}

// The lab-result query over the lab's own tables: the approved and printed samples (states "6",
// "8" and "9") of patients, found by inpatient or outpatient number, name, requesting
// department and sample date, and the results of one sample as the lab window shows them.
namespace labquery {

struct Criteria {
    QString number;       // inpatient or outpatient number (JY_YW0000.ZYHGHH); empty: any
    QString patientClass; // "0" outpatient, "1" inpatient; empty: both
    QString name;         // the beginning of the patient's name; empty: any
    qint64 deptId = 0;    // the requesting department; 0: any
    QDate from, to;       // sample dates, both included
};

// One row per sample, newest first: PYRQ00, YBH000, BRXM00, MZZYBZ, ZYHGHH, SQKSMC (requesting
// department), JGZT00, CBGRQ0 (approval date).
QList<QVariantMap> FindSamples(db::Connection& c, const Criteria& criteria);

// A sample's results in the lab's display order: BGXMMC (item), JYJG00 (result), JGZCBZ ("↑" high,
// "↓" low), SFCJJZ ("Y" beyond a critical limit), JGDW00 (unit), CKFW (reference range).
QList<QVariantMap> SampleResults(db::Connection& c, const QString& date, const QString& sample);

// The text of a result's marks as the lab window shows them: the arrow, and "危急" beyond a
// critical limit.
QString ResultMark(const QVariantMap& result);

} // namespace labquery
