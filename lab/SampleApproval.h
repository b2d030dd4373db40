#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Approval and revocation of a sample, the lines of the critical-value dialog, the range of
// sample numbers, and the check of the revocation password. Every value is bound; each change
// is one transaction, rolled back before its error is handed back.
namespace lab {

struct ApprovalInput {
    QString ybh, pyrq;
    QString specimenType;    // the chosen specimen type's value
    QString remark;          // the list page's remark text
    QString condition;       // specimen condition, trimmed
    QString comment;         // specimen comment, trimmed
    bool urgent = false;     // "急诊" of the header
    qint64 userId = 0;
    QStringList blankItems;  // report items without a result: dropped from the approved results
};

// Whether the sample is approved or printed ("6", "8", "9"): its approval stays as it is.
bool SampleApproved(db::Connection& c, const QString& ybh, const QString& pyrq);

// The blank list of the approval: "0" followed by "," and each item id.
QString BlankItemList(const QStringList& items);

// What the approval wrote.
enum class ApprovalWrite {
    Approved,        // the sample is approved by this call
    AlreadyApproved, // another approval came first (or the sample is printed): nothing written
    Failed,          // rolled back; the error says why
};

// Approves the sample (state "6"; the database moves its results into JY_JYJG00), drops the
// approved rows of the blank items, and commits. A sample already approved or printed, also by
// another workstation since it was read, is left as it is and said so.
ApprovalWrite ApproveSampleInDb(db::Connection& c, const ApprovalInput& in, QString* error);

// One line of the critical-value dialog: the item padded to 20, four blanks, the result padded
// to 7, the arrow with its blanks and the limit.
QString CriticalValueLine(const QString& item, const QString& result, const QString& flag, const QString& limit);
// The header line of the critical-value dialog.
QString CriticalValueHeader();
// The lines of the sample's approved results beyond a critical limit (empty when there are none).
QStringList CriticalValueLines(db::Connection& c, const QString& ybh, const QString& pyrq, bool* any = nullptr);
// Marks the sample urgent and commits. False with the error after the rollback.
bool MarkSampleUrgent(db::Connection& c, const QString& ybh, const QString& pyrq, QString* error);

// "撤销" of an arranged or matched sample: its requests lose the number (back to "2" with a
// barcode or when signed in, "1" when only collected, else "0"), its results stay as results
// without request. Commits; false with the error after the rollback.
// In the microbiology mode the sample's bacteria results go with it.
bool RevokeArrangedSample(db::Connection& c, const QString& ybh, const QString& pyrq, QString* error,
                          bool bacteria = false);
// "撤销" of an approved or printed sample: back to "4" with the reason and the user, the
// approved results back into the working table (in the microbiology mode the bacteria results
// lose their approver). Commits; false with the error after the rollback.
bool RevokeApprovedSample(db::Connection& c, const QString& ybh, const QString& pyrq, const QString& reason,
                          qint64 userId, QString* error, bool bacteria = false);

// Whether the typed password is the active staff member's (badge number compared in upper
// case): the typed text is enciphered and compared with the stored text; nothing is deciphered.
bool PasswordMatches(db::Connection& c, const QString& loginCode, const QString& typed);

// After three wrong revocation passwords in a row each further try waits; a right one starts
// the count again. Shared by every password dialog of the lab window in this run.
class PasswordThrottle {
public:
    static PasswordThrottle& instance();
    // How long the next try has to wait, in milliseconds (0 for the first three).
    int delayMs() const;
    void recordFailure() { ++m_failures; }
    void recordSuccess() { m_failures = 0; }
    int failures() const { return m_failures; }
    // The wait after the third wrong password (tests shorten it).
    void setDelayMs(int ms) { m_delay = ms; }
    void reset() { m_failures = 0; }

private:
    int m_failures = 0;
    int m_delay = 3000;
};

// The range of the range panel: both numbers given and all digits; swapped when the second is
// smaller. The message to show when not, and the field ("from", "to") to focus.
struct SampleRange {
    bool ok = false;
    QString message;      // "样本号范围不完整", "请填写整数样本号", "样本号填写错误"
    bool warningBox = false;
    int badField = 0;     // 1 the first number, 2 the second
    int from = 0, to = 0;
    bool swapped = false;
};
SampleRange ParseSampleRange(const QString& from, const QString& to);

} // namespace lab
