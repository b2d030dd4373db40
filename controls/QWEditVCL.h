#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QStringList>

// Thin editors of the print-template parameter dialog and the template preview.

// An edit that tidies numbers when entered and left, and can show a code while editing and a
// name otherwise.
class TQWAdvEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TAdvEditType { etString, etNumeric, etFloat, etMoney };

    explicit TQWAdvEdit(QWidget* parent = nullptr);

    void setEditType(TAdvEditType type);
    TAdvEditType EditType() const { return m_type; }
    int Precision = 0;        // decimals of a float or money field

    QString Bm;               // code shown while the field has the focus (AutoBmMc)
    QString Mc;               // name shown when it has lost the focus (AutoBmMc)
    bool AutoBmMc = false;
    bool ClearXsZero = true;  // strip trailing decimal zeros of float and money fields
    int FixLength = 3;        // digits to which a numeric field is padded with leading zeros
    bool EnterToTab = false;  // Enter moves on as Tab does
    bool ZeroToEmpty = true;  // a float or money field holding 0 is emptied on leaving

    // Trailing zeros after the decimal point removed, and the point when it ends the text; at
    // most `limit` characters go (no limit when negative). A text without a point stays.
    static QString StripDecimalZeros(const QString& text, int limit = -1);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool isDecimal() const { return m_type == etFloat || m_type == etMoney; }
    void padNumeric();
    TAdvEditType m_type = etString;
};

// A combo box with a list of ids parallel to its items.
class TQWAdvComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TQWAdvComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    QStringList ItemsId; // line i is the id of item i
};

// A date picker whose calendar names the weekdays "一" to "日".
class TQWAdvDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TQWAdvDatePicker(QWidget* parent = nullptr);
};
