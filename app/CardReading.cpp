/*
 * Reads card numbers from chip card readers or from a magnetic stripe typed into an edit field,
 * and matches them with the card table IC_YHXX00. PrepareCardReaders must run first to turn the
 * settings into ports, reader types and candidate card types for each reader. ReadICCardNumber
 * tries these in turn and leaves the number in CardNo and CardInnerNo; ReadCardRecord looks both
 * up, and ReadICCardInfo lets only cards of state 1 through. ReadSwipeCard is a separate route
 * that follows the key presses of the edit field. Results and reader state live in globals, so a
 * later read overwrites an earlier one.
 */
#include "app/CardReading.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "controls/UserMaskEdit.h"
#include "platform/cardreader/CardReader.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QPalette>
#include <algorithm>

Q_LOGGING_CATEGORY(lcCards, "xk.cards")

int ReaderCount = 1;
// A 0 marks a position whose setting held no digit from 1 to 4.
int ReaderPorts[4] = {0, 0, 0, 0};
QString ReaderTypes[4];
QString ReaderCardTypes[4];
QStringList ReaderCardTypeLists[4];
// "END" marks an unused place, so a reader of this array can stop at the first one.
QString CurCardTypes[10] = {QStringLiteral("END"), QStringLiteral("END"), QStringLiteral("END"), QStringLiteral("END"),
                            QStringLiteral("END"), QStringLiteral("END"), QStringLiteral("END"), QStringLiteral("END"),
                            QStringLiteral("END"), QStringLiteral("END")};
int CurReaderPort = 0;
QString CurReaderType;

QString CardNo;
QString CardInnerNo;
QString CardAccountNo;
QString CardPatientId;
QString CardKind;
QDateTime SwipeBeginTime;

// The hooks live in a function-local static, so they are constructed at first use and can be set
// from any other file's start-up code. The helpers below treat an unset hook as the answer false.
CardInterfaceHooks& CardInterfaces() {
    static CardInterfaceHooks hooks;
    return hooks;
}

namespace {

const QString kEnd = QStringLiteral("END");

// The codes that are not IC card types: the wildcards of the settings and the magnetic cards.
const char* kNotIcCodes = "('ALL', 'YY-ALL', 'YB-ALL', 'CK', 'JMCK')";

// Without a hook the answer is false, which makes ReadICCardNumber set IniICK_COMIN to "0".
bool detectInterfacePrograms(const QString& windowClass) {
    const auto& f = CardInterfaces().detectInterfacePrograms;
    return f ? f(windowClass) : false;
}

// When no hook is set the number stays as the caller passed it, so the answer must be tested
// before the number is used.
bool exchange(const QString& act, QString& number) {
    const auto& f = CardInterfaces().exchange;
    return f ? f(act, number) : false;
}

bool insuranceIfRunning() {
    const auto& f = CardInterfaces().insuranceIfRunning;
    return f ? f() : false;
}

// A system parameter's value; `fallback` when there is no row.
QString parameter(const QString& name, const QString& fallback) {
    QSqlQuery q = HisDB().exec(QStringLiteral("select VALUE0 from XT_XTCS00 where NAME00 = :NAME00"),
                               {{QStringLiteral("NAME00"), name}});
    return q.next() ? q.value(0).toString().trimmed() : fallback;
}

// The usable IC card types of one settings item, in the order of SYBZ00.
QStringList cardTypesOf(const QString& item) {
    // Wildcards become a filter on KLLB00, and "ALL" adds none. Any other item is bound as a
    // parameter and yields its own code, or nothing when the type is switched off or absent. A row
    // whose SYBZ00 is null is left out too, since a comparison with null is not true.
    QString sql = QStringLiteral("select KLDH00 from IC_KLDM00 where SYBZ00 <> '0' and KLDH00 not in ") +
                  QLatin1String(kNotIcCodes);
    db::Params params;
    if (item == QLatin1String("YY-ALL")) {
        sql += QStringLiteral(" and KLLB00 = '0'");
    } else if (item == QLatin1String("YB-ALL")) {
        sql += QStringLiteral(" and KLLB00 = '1'");
    } else if (item != QLatin1String("ALL")) {
        sql += QStringLiteral(" and KLDH00 = :KLDH00");
        params.insert(QStringLiteral("KLDH00"), item);
    }
    sql += QStringLiteral(" order by SYBZ00, KLDH00");
    QStringList codes;
    QSqlQuery q = HisDB().exec(sql, params);
    while (q.next())
        codes << q.value(0).toString().trimmed();
    return codes;
}

// What a read needs to know of a card type. With found false the class and prefix are empty, so a
// caller that tests only the class treats an unknown type as one without a prefix.
struct CardType {
    bool found = false;
    QString cardClass; // KLLB00
    QString prefix;    // KHQZBH
};

// Gives the row of one usable type. Wildcards and the magnetic types are excluded, so for "CK" or
// "ALL" found stays false.
CardType lookUpCardType(const QString& code) {
    CardType t;
    QSqlQuery q = HisDB().exec(QStringLiteral("select KLLB00, KHQZBH from IC_KLDM00 where SYBZ00 <> '0' "
                                              "and KLDH00 = :KLDH00 and KLDH00 not in ") +
                                   QLatin1String(kNotIcCodes),
                               {{QStringLiteral("KLDH00"), code}});
    if (q.next()) {
        t.found = true;
        t.cardClass = q.value(0).toString().trimmed();
        t.prefix = q.value(1).toString().trimmed();
    }
    return t;
}

// A number that no card carries: all "F" or all "0" where the number stands.
bool isBlankNumber(const QString& n) {
    const QString f15(15, QLatin1Char('F')), z15(15, QLatin1Char('0'));
    if (n.startsWith(QLatin1String("9D01")) && n.mid(14, 10) == QString(10, QLatin1Char('0')))
        return true;
    // Long numbers are judged by 15 characters from position 14, others by their first 15. The
    // sixty zeros that ReadICCardNumber starts with are therefore blank, which catches a device
    // that reports success without delivering a number. A text shorter than 15 characters never
    // counts as blank here.
    const QString part = n.size() > 30 ? n.mid(14, 15) : n.left(15);
    return part == f15 || part == z15;
}

// The number as the library gave it, checked character by character: digits and "A" to "Z".
// Answers the position of the first other character, or -1.
qsizetype firstIllegalCharacter(const QString& n) {
    // Lower case letters and blanks fail as well: "12a4" answers 2. An empty number has no bad
    // character and answers -1.
    for (qsizetype i = 0; i < n.size(); ++i) {
        const QChar c = n.at(i);
        const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        if (!ok)
            return i;
    }
    return -1;
}

// Forgets the last card after a failed read, so that its number or patient cannot be taken for the
// new one. CardKind stays as it is.
void clearCardValues() {
    CardNo.clear();
    CardInnerNo.clear();
    CardPatientId.clear();
    CardAccountNo.clear();
}

// The hospital's own code; before the first login has read it, from the hospital's row.
QString ownHospitalId() {
    if (!HospitalId.trimmed().isEmpty())
        return HospitalId.trimmed();
    // The descending order prefers the row with FLAG00 '1' and takes '0' only when there is none.
    QSqlQuery q = HisDB().exec(
        QStringLiteral("select YYID00 from XT_YYXX00 where FLAG00 in ('0', '1') order by FLAG00 desc"));
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

QString magneticCardType() {
    // If both magnetic types are present, "CK" sorts first and is the one used.
    QSqlQuery q = HisDB().exec(QStringLiteral("select KLDH00 from IC_KLDM00 where KLDH00 in ('CK', 'JMCK') order by KLDH00"));
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

} // namespace

// Expects one digit for each reader with a single separator between, and looks only at the even
// positions. "1,3" has length 3, so (3 + 1) / 2 = 2 readers with ports 1 and 3. Empty text or more
// than 8 characters gives no reader at all, which ReadICCardNumber answers with a warning.
void ParseReaderPorts(const QString& setting) {
    ReaderCount = 0;
    for (int& p : ReaderPorts)
        p = 0;
    const qsizetype len = setting.size();
    const int readers = len >= 1 && len <= 8 ? int((len + 1) / 2) : 0;
    for (int i = 0; i < readers; ++i) {
        const QChar c = setting.at(2 * i);
        if (c >= QLatin1Char('1') && c <= QLatin1Char('4')) {
            ReaderPorts[i] = c.digitValue();
            // The count is the last valid position plus one, so a gap stays counted: "1,x,2" gives
            // ports 1, 0, 2 and a count of 3, which keeps ports and types at the same index.
            ReaderCount = i + 1;
        }
    }
}

namespace {
// Parts beyond the fourth are ignored, and readers without a part get an empty text, so nothing of
// an earlier setting remains.
void splitIntoReaders(const QString& setting, QString (&out)[4]) {
    const QStringList parts = setting.split(QLatin1Char(';'));
    for (int i = 0; i < 4; ++i)
        out[i] = parts.value(i);
}
} // namespace

void ParseReaderTypes(const QString& setting) { splitIntoReaders(setting, ReaderTypes); }

// Keeps each reader's entry unexpanded; ReadICCardNumber compares it whole with "YB-HLYB" and
// "SLE4442". LoadCardTypeLists expands the same setting into codes.
void ParseCardTypes(const QString& setting) { splitIntoReaders(setting, ReaderCardTypes); }

// Walks the setting one character at a time: "," ends an item, ";" ends an item and its reader. An
// item is stored when its separator is reached, so the last one needs a separator after it as
// well. "ALL;YB-ALL;" gives the first reader every usable type and the second those of class '1',
// each list closed with "END". It queries the database for each item.
void LoadCardTypeLists(const QString& setting) {
    for (QStringList& l : ReaderCardTypeLists)
        l.clear();
    int reader = 0;
    QString item;
    for (const QChar c : setting) {
        if (c != QLatin1Char(',') && c != QLatin1Char(';')) {
            item += c;
            continue;
        }
        const QString code = item.trimmed();
        item.clear();
        if (reader < 4 && !code.isEmpty())
            ReaderCardTypeLists[reader] += cardTypesOf(code);
        if (c == QLatin1Char(';')) {
            if (reader < 4)
                ReaderCardTypeLists[reader] << kEnd;
            ++reader;
        }
    }
    // The "END" marks are subtracted so that only real codes count. Just the first two readers
    // decide on the warning.
    auto codesOf = [](const QStringList& l) { return l.size() - l.count(kEnd); };
    if (codesOf(ReaderCardTypeLists[0]) == 0 && codesOf(ReaderCardTypeLists[1]) == 0)
        ShowWarning(QStringLiteral("该ICKL卡类型在数据库中不存在"));
}

// Loads all reader settings and then adjusts them for certain reader types. The parsing must come
// first, as the adjustments overwrite its results, and the database must be reachable for the card
// type lists.
void PrepareCardReaders() {
    ParseReaderPorts(IniICK_COM);
    ParseReaderTypes(IniICK_ICKJ);
    ParseCardTypes(IniICK_BRKL);
    LoadCardTypeLists(IniICK_BRKL);
    CurReaderPort = ReaderPorts[0];
    const QString koru = QStringLiteral("KORU-750");
    // This comes before the loop below on purpose of order: once renamed, the first reader no
    // longer matches there and keeps its own card type list.
    if (ReaderCount > 1 && ReaderTypes[0] == koru) {
        ReaderTypes[0] = QStringLiteral("MW-CPU");
        CurReaderType = ReaderTypes[0];
    }
    for (int r = 0; r < 2; ++r) {
        if (ReaderTypes[r] != koru)
            continue;
        QStringList& l = ReaderCardTypeLists[r];
        // The list is padded to two places because both are written by index below; an empty list
        // would otherwise be accessed out of range.
        while (l.size() < 2)
            l << kEnd;
        // For this reader type the first candidate must be one of these two codes; anything else,
        // also the padding, is replaced by "YB-CPUK".
        if (l[0] != QLatin1String("YB-TPYB") && l[0] != QLatin1String("YB-CPUK"))
            l[0] = QStringLiteral("YB-CPUK");
        l[1] = kEnd;
    }
    for (int i = 0; i < 10; ++i)
        CurCardTypes[i] = ReaderCardTypeLists[0].value(i, kEnd);
}

// Tries the readers in order, and for each one its candidate card types, until a number is read.
// With mode "1" the candidates come from the reader's list, otherwise from IniICK_YGKL and
// IniICK_YGKL2. On success CardNo, CardInnerNo and cardType describe the card. On failure the
// globals may already have changed, so callers must go by the answer.
bool ReadICCardNumber(const QString& mode, QString& cardType, CardRead how) {
    CardKind = QStringLiteral("ICK");
    bool mark = false; // the number came through the interface program
    if (ReaderCount < 1) {
        ShowWarning(QStringLiteral("login.ini中卡参数设置错误！"));
        return false;
    }
    // These assignments change the setting itself, so the new value outlasts this call.
    if (IniICK_AUTOC == QLatin1String("1"))
        IniICK_COMIN = QStringLiteral("0");
    // The interface programs are looked for at every read: whether the insurance program runs
    // decides the insurance card routes below even when the reader is not shared with it.
    QString windowClass;
    if (IniICK_COMIN == QLatin1String("1"))
        windowClass = parameter(QStringLiteral("IC_YBYYJKLM"), QString());
    if (!detectInterfacePrograms(windowClass))
        IniICK_COMIN = QStringLiteral("0");

    int error = 0;
    QString candidate;
    QString number1, number2;
    const int readers = std::min(ReaderCount, 4);
    for (int r = 0; r < readers; ++r) {
        const bool lastReader = r == readers - 1;
        CurReaderPort = ReaderPorts[r];
        CurReaderType = ReaderTypes[r].trimmed();
        // This reader type works through the interface program only, so the setting is turned on
        // again even if the detection above has just turned it off. It then stays on for the
        // readers after it.
        if (CurReaderType == QLatin1String("LF-NH-YKT"))
            IniICK_COMIN = QStringLiteral("1");
        const QString entry = ReaderCardTypes[r].trimmed();
        if (entry == QLatin1String("YB-HLYB")) {
            QString n;
            if (!exchange(QStringLiteral("2"), n))
                return false;
            // The prefix is cut from the entry: "YB-HLYB" from position 3 gives "HLYB", so the
            // number "123" becomes "HLYB123". The route returns at once and skips the character
            // check and the database prefix at the end.
            CardNo = entry.mid(3, 4) + n.trimmed();
            CardInnerNo = CardNo;
            cardType = entry;
            return true;
        }
        // The second direct route, with the fixed prefix "CPUK" and the same early return. An
        // entry of "SLE4442" is kept out and goes through the candidate loop.
        if (IniICK_COMIN == QLatin1String("1") && entry != QLatin1String("SLE4442") &&
            CurReaderType == QLatin1String("LF-NH-YKT")) {
            QString n;
            if (!exchange(QStringLiteral("1"), n))
                return false;
            CardNo = QStringLiteral("CPUK") + n.trimmed();
            CardInnerNo = CardNo;
            cardType = QStringLiteral("YB-CPUK");
            return true;
        }

        QStringList candidates;
        if (mode == QLatin1String("1")) {
            candidates = ReaderCardTypeLists[r];
            // The marks are removed so that the size counts real codes; the tests for the last
            // candidate depend on it.
            candidates.removeAll(kEnd);
        } else {
            candidates << IniICK_YGKL;
            if (!IniICK_YGKL2.isEmpty())
                candidates << IniICK_YGKL2;
        }
        // Nine candidates at most, so that the tenth place of CurCardTypes always holds "END"
        // here.
        if (candidates.size() > 9)
            candidates = candidates.mid(0, 9);
        for (int i = 0; i < 10; ++i)
            CurCardTypes[i] = candidates.value(i, kEnd);

        error = 0;
        // A reader without candidates is no failure while another follows. The error is set so
        // that the loop goes on and does not take the reader for a success.
        if (candidates.isEmpty()) {
            if (lastReader) {
                ShowWarning(QStringLiteral("卡类型不正确,不是此类病人的卡类型!"));
                return false;
            }
            error = cardreader::kInvalidNumber;
            continue;
        }
        // The loop has no step of its own: i advances only just before a "continue", and every
        // other path leaves the loop or the method.
        for (int i = 0; i < candidates.size();) {
            candidate = candidates.at(i);
            const bool lastCandidate = i == candidates.size() - 1;
            mark = false;
            CardNo.clear();
            CardInnerNo.clear();
            // The numbers are reset for each candidate, so that nothing from the previous try
            // survives. An untouched value is recognised by isBlankNumber.
            number1 = QString(60, QLatin1Char('0'));
            number2 = number1;
            const CardType type = lookUpCardType(candidate);
            // A type that is switched off or unknown is passed over without asking the device.
            // When it is the last one, the error sends the search to the next reader; at the last
            // reader the user is told.
            if (!type.found) {
                if (lastReader && lastCandidate) {
                    ShowWarning(QStringLiteral("卡类型不正确,不是此类病人的卡类型!"));
                    return false;
                }
                if (lastCandidate) {
                    error = cardreader::kInvalidNumber;
                    break;
                }
                ++i;
                continue;
            }
            try {
                // Two cases go through the interface program: certain insurance types on the two
                // YKT readers, and "YB-ZGYB" while the insurance program runs. The hook is asked
                // only for that last type.
                const bool byInterface =
                    ((CurReaderType == QLatin1String("YKT-1B1") || CurReaderType == QLatin1String("YKT-1")) &&
                     (candidate == QLatin1String("YB-TPYB") || candidate == QLatin1String("YB-YCYB"))) ||
                    (candidate == QLatin1String("YB-ZGYB") && insuranceIfRunning());
                if (byInterface) {
                    mark = true;
                    QString n;
                    if (exchange(QStringLiteral("2"), n)) {
                        error = 0;
                        CardNo = n.trimmed();
                        CardInnerNo = CardNo;
                        number1 = number2 = CardNo;
                        // cardType is set here because the block after the loops, which sets it
                        // for device reads, is skipped when mark is true.
                        cardType = candidate;
                    } else {
                        error = cardreader::kInvalidNumber;
                    }
                } else {
                    // The answer is not looked at, so a refusal does not stop the read that
                    // follows.
                    if (IniICK_COMIN == QLatin1String("1")) {
                        QString n;
                        exchange(QStringLiteral("0"), n);
                    }
                    error = cardreader::Device().ICK_DKH(QStringLiteral("0"), CurReaderPort, CurReaderType, candidate,
                                                         number1, number2);
                }
            } catch (const std::exception& e) {
                qCWarning(lcCards).noquote() << "card read failed:" << e.what();
                if (lastReader)
                    ShowWarning(QStringLiteral("读卡号失败"));
                return false;
            }
            if (error == 0) {
                // Only numbers from the device are tested for blanks. A blank one turns success
                // into an error, and the next reader, if there is one, gets its turn.
                if (!mark && isBlankNumber(number1))
                    error = cardreader::kInvalidNumber;
                break;
            }
            // Codes from 23 up let the next card type be tried on the same reader; lower codes end
            // this reader. The bound on i fits the cap of nine candidates, whose last index is 8.
            if (error >= 23 && (mode == QLatin1String("1") || !IniICK_YGKL2.isEmpty()) && !lastCandidate && i < 8) {
                ++i;
                continue;
            }
            break;
        }
        // Success ends the search, and so does the last reader; any other error moves on.
        // CurReaderType and candidate keep the values of the last try for the message below.
        if (error == 0 || lastReader)
            break;
    }

    if (error != 0) {
        // A poll that finds nothing to read yet is no fault: it answers false without a box.
        if (how == CardRead::Poll && cardreader::Device().IsAbsence(error))
            return false;
        ShowWarning(cardreader::Device().ICK_ErrorString(error, CurReaderType, candidate));
        return false;
    }
    // Numbers read from the device are published only after both have passed the character check.
    // On a bad character the message shows its position, counted from 0.
    if (IniICK_COMIN == QLatin1String("0") && !mark) {
        cardType = candidate;
        for (const QString* n : {&number1, &number2}) {
            const qsizetype bad = firstIllegalCharacter(*n);
            if (bad >= 0) {
                clearCardValues();
                ShowWarning(QStringLiteral("读卡号失败，该卡不是合法卡片！:") + QString::number(bad));
                return false;
            }
        }
        CardNo = number1;
        CardInnerNo = number2;
    }
    // For this type, characters 1 to 6 of the number are a hospital code: "1234567890" gives
    // "234567". Both numbers must carry the same code, otherwise the card is refused and its
    // values are cleared.
    if (cardType == QLatin1String("SLE4442") && !CardNo.isEmpty() && CardNo.at(0).isDigit()) {
        const QString code = CardNo.trimmed().mid(1, 6);
        if (code != CardInnerNo.trimmed().mid(1, 6)) {
            cardType.clear();
            ShowWarning(QStringLiteral("该卡不是合法卡片！:") + CardNo + QLatin1Char(':') + CardInnerNo);
            CardNo.clear();
            CardInnerNo.clear();
            return false;
        }
        // The own hospital's code passes without a query; another one must be listed in IC_YYID00.
        if (code != ownHospitalId()) {
            const QVariant n = HisDB().scalar(QStringLiteral("select COUNT(*) from IC_YYID00 where YYID00 = :YYID00"),
                                              {{QStringLiteral("YYID00"), code}});
            if (n.toLongLong() == 0) {
                cardType.clear();
                CardNo.clear();
                CardInnerNo.clear();
                ShowWarning(QStringLiteral("该卡不是本院合法使用卡片！"));
                return false;
            }
        }
    }
    // The prefix is added last because the check above takes the hospital code by position, which
    // a prefix would shift. With prefix "YB" the number "123" becomes "YB123", and this is the
    // form the look-up in IC_YHXX00 uses. An unknown type gets no prefix.
    const CardType type = lookUpCardType(cardType);
    if (type.cardClass == QLatin1String("1")) {
        CardNo = type.prefix + CardNo;
        CardInnerNo = type.prefix + CardInnerNo;
    }
    return true;
}

// Reads a card and fetches its row, whatever state the card is in; judging the state is left to
// the caller. The output arguments are written only once a row was found, so they keep their
// values on every failure.
bool ReadCardRecord(const QString& mode, QString& cardNo, qint64& employeeId, int& state, QString& accountNo,
                    QString& patientId, CardRead how) {
    QString cardType;
    if (!ReadICCardNumber(mode, cardType, how))
        return false;
    QList<QVariantList> found;
    try {
        // Both numbers must match the same row, so a card with a known outer number but a
        // different inner one counts as not registered.
        QSqlQuery q = HisDB().exec(QStringLiteral("select ICKH00, YGBH00, BRID00, KMH000, ZT0000 from IC_YHXX00 "
                                                  "where ICKH00 = :ICKH00 and ICKNBH = :ICKNBH"),
                                   {{QStringLiteral("ICKH00"), CardNo}, {QStringLiteral("ICKNBH"), CardInnerNo}});
        if (q.next())
            found.append(QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
    } catch (const db::DbError& e) {
        // The card may well be registered: say that the look-up failed, not that it is unknown.
        qCWarning(lcCards).noquote() << "card look-up failed:" << e.message();
        ShowWarning(QStringLiteral("IC卡查询失败，请稍后重试或联系管理员！") + e.message());
        return false;
    }
    if (found.isEmpty()) {
        ShowWarning(QStringLiteral("在数据库中不存在此IC卡,请入库登记！"));
        return false;
    }
    const QVariantList& row = found.first();
    cardNo = row.at(0).toString().trimmed();
    employeeId = row.at(1).toLongLong();
    patientId = row.at(2).isNull() ? QString() : row.at(2).toString().trimmed();
    accountNo = row.at(3).toString().trimmed();
    bool ok = false;
    // A state that is no number becomes -1, which CardStateText answers with its general text and
    // ReadICCardInfo refuses.
    state = row.at(4).toString().trimmed().toInt(&ok);
    if (!ok)
        state = -1;
    return true;
}

bool ReadICCardInfo(const QString& mode, QString& cardNo, qint64& employeeId, QString& accountNo, QString& patientId,
                    CardRead how) {
    int state = -1;
    // The values are collected in locals first, so that the caller's variables stay untouched when
    // the card is found but not valid.
    QString no, account, patient;
    qint64 employee = employeeId;
    if (!ReadCardRecord(mode, no, employee, state, account, patient, how))
        return false;
    if (state != 1) {
        ShowCardStateMessage(state);
        return false;
    }
    cardNo = no;
    employeeId = employee;
    accountNo = account;
    patientId = patient;
    CardKind = QStringLiteral("ICK");
    return true;
}

// States outside 0 to 4, also the -1 of an unreadable state, fall to the default text.
QString CardStateText(int state) {
    switch (state) {
    case 0:
        return QStringLiteral("此卡为空白卡");
    case 1:
        return QStringLiteral("此卡为有效卡");
    case 2:
        return QStringLiteral("此卡为暂停使用卡");
    case 3:
        return QStringLiteral("此卡为作废卡");
    case 4:
        return QStringLiteral("此卡为无效卡");
    default:
        return QStringLiteral("请找管理员求助");
    }
}

void ShowCardStateMessage(int state) { ShowWarning(CardStateText(state)); }

// Meant to be called for each key pressed in the edit. Until Enter it only notes the start time
// and answers false; on Enter it takes the text as a stripe and looks the card up. A false answer
// is therefore normal while typing and does not always come with a message.
bool ReadSwipeCard(const QString& requiredState, const QString& outputKind, QWidget* edit, QChar key) {
    CardKind = QStringLiteral("CK");
    auto* line = qobject_cast<QLineEdit*>(edit);
    if (!line)
        return false;
    const QString text = line->text().trimmed();
    if (key != QLatin1Char('\r')) {
        // The clock restarts as long as there is at most one character, so it measures from the
        // beginning of the input.
        if (text.size() <= 1)
            SwipeBeginTime = QDateTime::currentDateTime();
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The -1 stands for no known start and fails the time test below, so such input is taken only
    // where typing is allowed.
    const qint64 elapsedMs = SwipeBeginTime.isValid() ? SwipeBeginTime.msecsTo(now) : -1;
    const QString type = magneticCardType();
    if (type.isEmpty()) {
        ShowWarning(QStringLiteral("在数据库中不存在磁卡类型，请联系管理员！"));
        return false;
    }
    // The text was copied above, so the field can be emptied for the next input even if this one
    // is refused. A TUserMaskEdit keeps its content.
    if (!qobject_cast<TUserMaskEdit*>(line))
        line->clear();
    // The parameter decides whether numbers typed by hand are accepted, and a missing row means
    // no. For "JMCK" the answer is no whatever the parameter says. With "N", input that took 180
    // ms passes and 250 ms is dropped without a message.
    QString typedAccepted = parameter(QStringLiteral("XT_SGLRKH"), QStringLiteral("N"));
    if (type == QLatin1String("JMCK"))
        typedAccepted = QStringLiteral("N");
    // A swipe types the whole stripe within a quarter of a second; a hand does not.
    if (typedAccepted == QLatin1String("N") && !(elapsedMs >= 0 && elapsedMs < 250))
        return false;
    QString number;
    if (cardreader::Device().CK_DKH(QStringLiteral("1"), type, text, number) != 0) {
        clearCardValues();
        ShowWarning(QStringLiteral("该卡为非法卡！"));
        return false;
    }
    // A magnetic card has one number, so it is bound for both columns. The state is part of the
    // query, so a card in another state gets the same message as an unknown one.
    QSqlQuery q = HisDB().exec(QStringLiteral("select ICKH00, BRID00, KMH000 from IC_YHXX00 "
                                              "where ICKH00 = :ICKH00 and ICKNBH = :ICKNBH and ZT0000 = :ZT0000"),
                               {{QStringLiteral("ICKH00"), number},
                                {QStringLiteral("ICKNBH"), number},
                                {QStringLiteral("ZT0000"), requiredState}});
    if (!q.next()) {
        clearCardValues();
        ShowWarning(requiredState == QLatin1String("0") ? QStringLiteral("该卡为非法卡或不是空白卡！")
                                                        : QStringLiteral("该卡为非法卡或不是有效卡！"));
        return false;
    }
    CardNo = q.value(0).toString().trimmed();
    CardInnerNo = CardNo;
    CardPatientId = q.value(1).isNull() ? QString() : q.value(1).toString().trimmed();
    CardAccountNo = q.value(2).toString().trimmed();
    // Only output kind "0" writes the account number into the field; other callers take the result
    // from the globals.
    if (outputKind == QLatin1String("0"))
        line->setText(CardAccountNo);
    return true;
}

// The number is bound as an integer, so text that is not a whole number is looked up as 0.
bool HasActiveCard(const QString& patientId) {
    const QVariant n = HisDB().scalar(
        QStringLiteral("select COUNT(*) from IC_YHXX00 where BRID00 = :BRID00 and ZT0000 = '1'"),
        {{QStringLiteral("BRID00"), patientId.trimmed().toLongLong()}});
    return n.toLongLong() > 0;
}

// Answers 0 without a magnetic type, 1 for "JMCK", 2 when typed numbers are accepted and 3 when
// only a swipe is. It uses the same parameter and default as ReadSwipeCard, and the two must stay
// in step, or the field would invite input that is then dropped.
int SwipeCardMode() {
    const QString type = magneticCardType();
    if (type.isEmpty())
        return 0;
    if (type == QLatin1String("JMCK"))
        return 1;
    return parameter(QStringLiteral("XT_SGLRKH"), QStringLiteral("N")) != QLatin1String("N") ? 2 : 3;
}

// Counts chip card types whatever their SYBZ00, so types that are switched off count too.
bool HasCardTypes() {
    const QVariant n = HisDB().scalar(QStringLiteral("select COUNT(*) from IC_KLDM00 where KLDH00 not in ") +
                                      QLatin1String(kNotIcCodes));
    return n.toLongLong() > 0;
}

// Fits the read button and the card field to the card types in the database. Either pointer may be
// null and is then skipped.
void SetupCardInputControls(QWidget* readButton, QLineEdit* cardEdit, const QColor& colour) {
    const bool readable = HasCardTypes();
    if (readButton)
        readButton->setVisible(readable);
    if (!cardEdit)
        return;
    auto masked = [cardEdit](bool on) {
        cardEdit->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
        // 42 is the character code of "*", which replaces the style's own password character.
        if (on)
            cardEdit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    };
    const int mode = SwipeCardMode();
    // Without a magnetic type nothing can be swiped, so the field only displays: read-only, out of
    // the tab order but still clickable, and in the given colour. It is masked only if chip cards
    // can be read.
    if (mode == 0) {
        masked(readable);
        cardEdit->setReadOnly(true);
        cardEdit->setFocusPolicy(Qt::ClickFocus);
        QPalette p = cardEdit->palette();
        p.setColor(QPalette::Base, colour);
        cardEdit->setPalette(p);
        return;
    }
    // Only mode 2 shows the text, since there a person types the number and has to see it.
    masked(mode != 2);
    cardEdit->setReadOnly(false);
    cardEdit->setFocusPolicy(Qt::StrongFocus);
}
