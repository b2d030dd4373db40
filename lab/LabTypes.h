#pragma once

#include <QString>
#include <QVariantMap>

// Shared types of the lab-result workstation.
namespace lab {

// The list's view modes, in the order of the mode group.
enum ViewMode { ModeMatch = 0, ModePending = 1, ModeApproved = 2, ModePrinted = 3, ModeAll = 4 };

// The caption of the lab-result window, the caption of its messages.
inline QString LabWindowCaption() { return QStringLiteral("检验结果处理"); }

// Said when something would be written into a sample while the header shows none (the list's
// sample could not be shown).
inline QString NoSampleShownMessage() { return QStringLiteral("未显示标本，不能修改！"); }

// A result row as it was loaded or last saved (t_JYJGRecord of the result grid).
struct t_JYJGRecord {
    QString JGID00, JYYWID, YBH000, PYRQ00, ZLXMID, DYSX00, BGXMID, BGXMMC, YSJYJG, JYJG00, JGDW00, JGZCBZ,
        YQDH00, CKSX00, CKXX00, CKFW00, Spare1, Spare2, JGLX00, CKZNL0, CKZXB0, CKZBB0, CKZBL0, JD0000, XTZY00,
        JJZSX0, JJZXX0, SECTOR, CUPNUM, YQJCRQ, OD0000, BGRQ00, BGSJ00;

    // From a row of the result query (upper-case column names).
    static t_JYJGRecord fromRow(const QVariantMap& row);
};

// True for the result kinds the workstation saves.
// Whether a typed result of a numeric item is a number: digits with at most one point and a
// leading minus, optionally after one comparison sign ("<0.5", ">1000").
bool IsNumericResult(const QString& text);

inline bool IsSavedResultKind(const QString& kind) {
    const QString k = kind.trimmed();
    return k == QLatin1String("N") || k == QLatin1String("L") || k == QLatin1String("C") ||
           k == QLatin1String("S") || k == QLatin1String("T");
}

} // namespace lab
