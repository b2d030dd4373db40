#pragma once

#include <QComboBox>
#include <QStringList>

// A drop-down list whose visible texts are names while the program stores codes: Values is a
// list parallel to the items, line i being the code of item i. Nothing ties the two lists
// together; whoever fills the items fills Values in the same order.
class TExpandComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TExpandComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    QStringList Values;

    // The code of the chosen item; empty when nothing is chosen or the line is missing.
    QString currentValue() const {
        const int i = currentIndex();
        return (i >= 0 && i < Values.size()) ? Values[i] : QString();
    }
    // Chooses the item whose code is the value; -1 when there is none.
    int selectValue(const QString& value) {
        const int i = int(Values.indexOf(value));
        setCurrentIndex(i < count() ? i : -1);
        return currentIndex();
    }
};

// The skinned twin: the same control in this program.
class TSkinExpandComboBox : public TExpandComboBox {
    Q_OBJECT
public:
    explicit TSkinExpandComboBox(QWidget* parent = nullptr) : TExpandComboBox(parent) {}
};
