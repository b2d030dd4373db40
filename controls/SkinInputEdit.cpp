#include "controls/SkinInputEdit.h"

#include "controls/LookupQuery.h"
#include "controls/Skindisplayinput.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaObject>

namespace {

bool isDigitOrLetterKey(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
}

bool isKeypad(const QKeyEvent* e) { return e->modifiers() & Qt::KeypadModifier; }

bool isKeypadDigit(const QKeyEvent* e) { return isKeypad(e) && e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9; }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Characters that a lookup edit takes: carriage return, blank, %, ., digits and ASCII letters.
bool isAcceptedChar(QChar c)
{
    const ushort u = c.unicode();
    return u == '\r' || u == ' ' || u == '%' || u == '.' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
           (u >= 'a' && u <= 'z');
}

// Keys without a character that reach the edit's own handling: Enter, Space, Left, Down,
// Delete, the keypad's keys and F1-F12; every other such key is swallowed (Up, Right, Home,
// End, Esc, Tab ...).
bool isPassedKey(const QKeyEvent* e)
{
    const int key = e->key();
    return isEnter(key) || key == Qt::Key_Space || key == Qt::Key_Left || key == Qt::Key_Down || key == Qt::Key_Delete ||
           isDigitOrLetterKey(key) || isKeypad(e) || (key >= Qt::Key_F1 && key <= Qt::Key_F12);
}

// The modifiers held apart from the key itself (a released Shift still reports Shift).
Qt::KeyboardModifiers heldModifiers(const QKeyEvent* e)
{
    Qt::KeyboardModifiers m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (e->key()) {
    case Qt::Key_Shift: m &= ~Qt::ShiftModifier; break;
    case Qt::Key_Control: m &= ~Qt::ControlModifier; break;
    case Qt::Key_Alt: m &= ~Qt::AltModifier; break;
    default: break;
    }
    return m;
}

} // namespace

TLookupEdit::TLookupEdit(Twin twin, QWidget* parent) : QLineEdit(parent), m_twin(twin)
{
    // The edit takes its window's font, as the fields beside it do.
    if (twin == Twin::Skinned)
        m_popup = new TfrmSkindisplayinput(this);
    else
        m_popup = new TfrmdisplayinputBDE(this);
}

TLookupEdit::~TLookupEdit()
{
    delete m_popup;
}

TLookupEdit::TwinState& TLookupEdit::stateOf(Twin twin)
{
    static TwinState skinned;
    static TwinState plain;
    return twin == Twin::Skinned ? skinned : plain;
}

TLookupEdit::TwinState& TLookupEdit::state() const
{
    return stateOf(m_twin);
}

LookupStatement TLookupEdit::BuildEnterLookupSQL(const QString& text) const
{
    LookupStatement st = BuildLookupSQL(QueryOption, InputFieldIndex, PPFX, DataBaseType, OrderField, text.toLower(),
                                        LookupOrdering::Skinned);
    state().LookupSQLText = st.sql;
    return st;
}

bool TLookupEdit::EnterLookup(const QString& text)
{
    if (!EnterBh)
        return false;
    const LookupRows rows = RunLookupStatement(DataBaseName, BuildEnterLookupSQL(text));
    if (!rows.ok)
        return false;
    if (rows.rows.isEmpty()) {
        ResultList.clear();
        return false;
    }
    if (rows.rows.size() > 1)
        return false;
    ResultList.clear();
    for (const QVariant& v : rows.rows.first())
        ResultList << v.toString().trimmed();
    setText(ResultList.value(0));
    state().LookupDone = true;
    return true;
}

void TLookupEdit::keyPressEvent(QKeyEvent* e)
{
    if (ActAsEdit) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    TwinState& st = state();
    st.EnterLookupResult = false;
    const int key = e->key();
    m_pressedKey = key;
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        ResultList.clear();
        clear();
        e->accept();
        return; // Delete would go on, but on an empty field it does nothing
    }

    const QString text = e->text();
    const bool ctrlOrAlt = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const bool printable = !text.isEmpty() && !text[0].isNull() && text[0] >= QLatin1Char(' ') && !ctrlOrAlt;
    if (!printable && !isPassedKey(e)) {
        e->accept();
        return;
    }

    if (isEnter(key) && EnterBh && !this->text().trimmed().isEmpty() && !st.LookupDone) {
        st.EnterLookupResult = EnterLookup(this->text().trimmed());
        if (!st.EnterLookupResult) {
            e->accept();
            return;
        }
    }

    // The character the key gives. With Ctrl or Alt held a letter gives a control character,
    // which is dropped like every character outside the accepted set.
    if (isEnter(key)) {
        st.LastTypedChar = QLatin1Char('\r');
    } else if (ctrlOrAlt && (isDigitOrLetterKey(key) || key == Qt::Key_Space)) {
        st.LastTypedChar = QChar(0x01);
        e->accept();
        return;
    } else if (!text.isEmpty()) {
        st.LastTypedChar = text[0];
        for (const QChar c : text)
            if (!isAcceptedChar(c)) {
                e->accept();
                return;
            }
    }
    QLineEdit::keyPressEvent(e);
}

void TLookupEdit::keyReleaseEvent(QKeyEvent* e)
{
    if (ActAsEdit) {
        QLineEdit::keyReleaseEvent(e);
        return;
    }
    TwinState& st = state();
    st.LookupDone = false;
    const int key = e->key();
    const bool pressedHere = m_pressedKey == key;
    m_pressedKey = 0;
    if (heldModifiers(e))
        return;
    // The key-up of a key pressed elsewhere (a window's Alt+letter, the key that closed a
    // dialog over the window) opens no popup on an empty field: there is nothing to look up.
    if (!pressedHere && text().trimmed().isEmpty()) {
        st.LastTypedChar = QChar();
        QLineEdit::keyReleaseEvent(e);
        return;
    }
    const bool digitOrLetter = isDigitOrLetterKey(key) || isKeypadDigit(e);
    if (EnterBh && (digitOrLetter || (isKeypad(e) && key == Qt::Key_Period)))
        return;

    // The key-up of a digit, a letter or Space opens the popup, whatever took its press.
    const QChar c = st.LastTypedChar;
    const bool typed = c == QLatin1Char('%') || c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                       (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    if (typed || digitOrLetter || key == Qt::Key_Space || (isEnter(key) && EnterBh && !st.EnterLookupResult))
        openPopup();
    st.LastTypedChar = QChar();
    QLineEdit::keyReleaseEvent(e);
}

void TLookupEdit::openPopup()
{
    TwinState& st = state();
    const QString typed = text().trimmed();
    // A key typed quickly after the first can reach the edit before the popup has the keyboard:
    // it goes on after the letters the popup already holds instead of replacing them.
    if (m_popupOpening || m_popup->isVisible()) {
        clear();
        if (!typed.isEmpty()) {
            m_popup->EditInput->setText(m_popup->EditInput->text() + typed);
            m_popup->EditInput->end(false);
        }
        st.LookupDone = true;
        return;
    }
    if (typed.isEmpty())
        ResultList.clear();
    {
        const QSignalBlocker block(m_popup->EditInput);
        m_popup->EditInput->setText(typed);
    }
    clear();
    update();
    m_popup->Tag = 1;
    m_popupOpening = true;
    QMetaObject::invokeMethod(m_popup, &TLookupPopup::ShowHintWindow, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, [this] { m_popupOpening = false; }, Qt::QueuedConnection);
    st.LookupDone = true;
}

void TLookupEdit::focusOutEvent(QFocusEvent* e)
{
    if (!ActAsEdit && !state().LookupDone)
        EnterLookup(text().trimmed());
    QLineEdit::focusOutEvent(e);
}

void TLookupEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (ActAsEdit) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // Text composed by an input method (Chinese characters) never reaches a lookup edit.
    if (!e->commitString().isEmpty())
        state().LastTypedChar = e->commitString().at(0);
    QInputMethodEvent dropped;
    QLineEdit::inputMethodEvent(&dropped);
    e->accept();
}

TSkinInputEdit::TSkinInputEdit(QWidget* parent) : TLookupEdit(Twin::Skinned, parent) {}

TInputEditBDE::TInputEditBDE(QWidget* parent) : TLookupEdit(Twin::Plain, parent) {}
