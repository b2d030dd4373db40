#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QWidget;

// Every card read of the program: the readers prepared from the "ICK" settings at login, the IC
// card read of employees and patients, the magnetic card swiped into a card-number edit, and the
// set-up of a window's card controls. The device work is done by the card-reader library
// (platform/cardreader); the cards are looked up in IC_YHXX00. Every failure shows one warning
// and answers false.

// The readers, set up at login.
extern int ReaderCount;             // 0 to 4
extern int ReaderPorts[4];          // port of each reader, 0 = none
extern QString ReaderTypes[4];      // reader type of each reader
extern QString ReaderCardTypes[4];  // raw card-type entry of each reader ("BRKL" between two ";")
extern QStringList ReaderCardTypeLists[4]; // card-type codes of each reader, each ending with "END"
extern QString CurCardTypes[10];    // card types tried by the current read
extern int CurReaderPort;
extern QString CurReaderType;

// The last card read, overwritten by every read.
extern QString CardNo;
extern QString CardInnerNo;
extern QString CardAccountNo;
extern QString CardPatientId;
extern QString CardKind; // "ICK" after an IC card read, "CK" after a magnetic card
extern QDateTime SwipeBeginTime;

// The insurance interface programs that may share a reader. Filled by the interface-file
// routines; empty ones answer that no interface program runs.
struct CardInterfaceHooks {
    std::function<bool(const QString& windowClass)> detectInterfacePrograms;
    // The file exchange with act "0", "1" or "2"; true with the number read on success.
    std::function<bool(const QString& act, QString& number)> exchange;
    // Whether the insurance program runs ("Y").
    std::function<bool()> insuranceIfRunning;
};
CardInterfaceHooks& CardInterfaces();

// The reader set-up, each step on its own and all of them in order from the "ICK" settings.
void ParseReaderPorts(const QString& setting);
void ParseReaderTypes(const QString& setting);
void ParseCardTypes(const QString& setting);
void LoadCardTypeLists(const QString& setting);
void PrepareCardReaders();

// Who asks for a card: a user who pressed a read button (every failure is shown), or the poll of
// the login and unlock windows, which passes over in silence what only says that there is
// nothing to read yet (no card service, no reader, no card; the device tells which codes).
enum class CardRead { OnDemand, Poll };

// Reads an IC card: mode "0" an employee card (the candidates "YGKL", "YGKL2"), "1" a patient
// card (the reader's list). Fills CardNo and CardInnerNo and hands back the card type.
bool ReadICCardNumber(const QString& mode, QString& cardType, CardRead how = CardRead::OnDemand);
// Reads a card and its IC_YHXX00 row.
bool ReadCardRecord(const QString& mode, QString& cardNo, qint64& employeeId, int& state, QString& accountNo,
                    QString& patientId, CardRead how = CardRead::OnDemand);
// Reads a card; true only for a valid card (state "1"), any other state is named in a warning.
bool ReadICCardInfo(const QString& mode, QString& cardNo, qint64& employeeId, QString& accountNo, QString& patientId,
                    CardRead how = CardRead::OnDemand);
// The text of a card state: "此卡为暂停使用卡" and the like.
QString CardStateText(int state);
void ShowCardStateMessage(int state);

// The key handler of a card-number edit (a QLineEdit or a TUserMaskEdit): every key before Enter
// times the swipe; Enter decodes the stripe and looks the card up in the required state. With
// OutputKind "0" the edit receives the card's account number.
bool ReadSwipeCard(const QString& requiredState, const QString& outputKind, QWidget* edit, QChar key);
// Whether a patient holds a valid card.
bool HasActiveCard(const QString& patientId);
// 0 no magnetic card type, 1 "JMCK", 2 "CK" with typed numbers accepted, 3 "CK" swiped only.
int SwipeCardMode();
// Whether an IC card type is set up.
bool HasCardTypes();
// The read button shows when IC card types exist; the card edit is set up by SwipeCardMode.
void SetupCardInputControls(QWidget* readButton, QLineEdit* cardEdit, const QColor& colour);
