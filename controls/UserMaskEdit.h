#pragma once

#include <QDate>
#include <QFlags>
#include <QLineEdit>

class QCalendarWidget;
class QDateEdit;

enum TUserMaskValue {
    uvInt = 0x01,
    uvMinusInt = 0x02,
    uvFloat = 0x04,
    uvMinusFloat = 0x08,
    uvDate = 0x10,
    uvLetter = 0x20,
    uvLowerLetter = 0x40,
    uvUperLetter = 0x80,
};
Q_DECLARE_FLAGS(TUserMaskValues, TUserMaskValue)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUserMaskValues)

// A masked edit that accepts only the characters of its input kinds: whole numbers, signed
// numbers, decimals, letters (optionally folded to one case), or a date "yyyy-mm-dd" with a
// calendar that a double-click drops down. With no kind chosen it is a plain masked edit.
class TUserMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TUserMaskEdit(QWidget* parent = nullptr);

    TUserMaskValues UserMaskType() const { return m_type; }
    // Applies the exclusions of the kinds newly added, then the date mask when uvDate is set.
    void setUserMaskType(TUserMaskValues values);

    // The hidden date picker that keeps the last date chosen.
    QDateEdit* datePicker() const { return m_picker; }
    // The calendar while it is dropped down, else nullptr.
    QCalendarWidget* calendar() const { return m_calendar; }
    // Drops the calendar down (what a double-click does on a date edit).
    void DropDownDate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void calendarClosed();

    TUserMaskValues m_type;
    QDateEdit* m_picker = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};
