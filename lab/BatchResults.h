#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Batch entry and batch modification of one item's result over many samples of a day and an
// instrument. A batch is one transaction: every chosen sample changes or none does, and the
// caller reports success only after the commit. Every value is bound.
namespace lab {

// The arranged or matched samples of the day and instrument: PYRQ00, YBH000, BRXM00 by number.
QList<QVariantMap> BatchSampleList(db::Connection& c, const QString& pyrq, const QString& instrument);
// Characters 3 to 8 of the smallest and the largest sample number of the day and instrument.
QPair<QString, QString> BatchNumberBounds(db::Connection& c, const QString& pyrq, const QString& instrument);

// The sample number of a range edit: the instrument code and the trimmed text padded with "0"
// to four characters. A text the padding rejects (too long) has shown its message and gives
// false.
bool BatchSampleNumber(const QString& instrument, const QString& typed, QString* number);

// The markers of the rows a batch wrote.
inline const char* const kRangeEntryMark = "PLLR ";
inline const char* const kTickedEntryMark = "PLLR";
inline const char* const kModificationMark = "PLXG";

// What a batch did.
struct BatchOutcome {
    bool ok = false;
    int rows = 0;        // result rows written
    QString message;     // when not ok: the message to show (also a database error's text)
    bool databaseError = false;
};

// Writes the result into the item's rows of the samples from `first` to `last` ("PLLR ").
BatchOutcome BatchEntryByRange(db::Connection& c, const QString& pyrq, const QString& item, const QString& first,
                               const QString& last, const QString& result);
// Writes the result into the item's rows of each sample ("PLLR").
BatchOutcome BatchEntryBySamples(db::Connection& c, const QString& pyrq, const QString& item, const QStringList& samples,
                                 const QString& result);

// The ratio and the offset of a modification as the dialog reads them: an empty ratio is "1",
// an empty offset "+0"; an offset without "+" or "-" is refused (false).
bool NormaliseCoefficients(QString* ratio, QString* offset);
// The message for an offset without a sign.
QString OffsetSignMessage();
// The new value of an old result: with "-" (which wins over "+") old × ratio − number after the
// sign, with "+" number after the sign + old × ratio, as general decimal text of at most 15
// significant digits. False with the message when the old result, the ratio or the number is
// no number.
bool ModifiedValue(const QString& old, const QString& ratio, const QString& offset, QString* value, QString* message);

// Recalculates the item's rows of the samples from `first` to `last` ("PLXG").
BatchOutcome BatchModifyByRange(db::Connection& c, const QString& pyrq, const QString& item, const QString& first,
                                const QString& last, const QString& ratio, const QString& offset);
// Recalculates the item's first row of each sample ("PLXG").
BatchOutcome BatchModifyBySamples(db::Connection& c, const QString& pyrq, const QString& item, const QStringList& samples,
                                  const QString& ratio, const QString& offset);

} // namespace lab
