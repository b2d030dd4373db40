#pragma once

// Pieces shared by the units of the lab-result window: its colours, the columns of its sample
// list and the small helpers that build and read its controls.

#include "controls/ExpandComboBox.h"
#include "lab/ResultGridModel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QVariantMap>

namespace lab::window {

inline constexpr int kPaleYellow = 14680063;
inline constexpr int kListColour = 16772846;
inline constexpr int kHeaderRowHeight = 21;

enum ListColumn { LcYBH000, LcBRXM00, LcSECTOR, LcCUPNUM, LcZYHGHH, LcYXBZ00, LcCount };
inline const char* const kListFields[] = {"YBH000", "BRXM00", "SECTOR", "CUPNUM", "ZYHGHH", "YXBZ00"};
inline constexpr int kPyrqRole = Qt::UserRole + 1;
inline constexpr int kRecnoRole = Qt::UserRole + 2;

// Enables or disables a field, pale yellow while it takes input.
inline void paint(QWidget* w, bool enabled) {
    w->setEnabled(enabled);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, enabled ? TResultGridModel::ColorFromBgr(kPaleYellow) : TResultGridModel::ButtonFace());
    w->setPalette(p);
}

inline QLineEdit* lineEdit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

inline TExpandComboBox* valueCombo(QWidget* parent, const char* name, bool editable = false) {
    auto* c = new TExpandComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    return c;
}

inline void fillCombo(TExpandComboBox* combo, const QList<QVariantMap>& rows, const QString& item, const QString& value,
                      bool blankFirst = false) {
    combo->clear();
    combo->Values.clear();
    if (blankFirst) {
        combo->addItem(QString());
        combo->Values << QString();
    }
    for (const auto& r : rows) {
        combo->addItem(r.value(item).toString());
        combo->Values << r.value(value).toString();
    }
}

// Fixed items "code|name": the code before the bar is the item's value.
inline void setFixedItems(TExpandComboBox* combo, const QStringList& items) {
    combo->clear();
    combo->Values.clear();
    for (const QString& it : items) {
        const int bar = int(it.indexOf(u'|'));
        combo->addItem(it);
        combo->Values << it.left(bar);
    }
}

inline bool digitsOnly(const QString& text) {
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

inline bool isEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A focus change inside the window: neither a lookup's popup opening nor another window
// (a message box) taking the focus.
inline bool leavesField(const QEvent* event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// A key that opens a header lookup: a digit, a letter, a blank or a keypad key, without Alt,
// Shift or Ctrl. Gives the character the lookup starts with (none for a keypad operator).
inline bool lookupKey(const QKeyEvent* key, QString* typed) {
    if (key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const int k = key->key();
    const bool keypadOperator = (key->modifiers() & Qt::KeypadModifier) &&
                                (k == Qt::Key_Asterisk || k == Qt::Key_Plus || k == Qt::Key_Comma || k == Qt::Key_Minus ||
                                 k == Qt::Key_Period || k == Qt::Key_Slash);
    if (!((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z) || k == Qt::Key_Space || keypadOperator))
        return false;
    const QString t = key->text();
    const bool plainChar = t.size() == 1 && t.at(0).unicode() < 0x80 && (t.at(0).isLetterOrNumber() || t == u' ' || t == u'.');
    *typed = plainChar ? t : QString();
    return true;
}

} // namespace lab::window
