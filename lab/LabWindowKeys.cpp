// The lab-result window's event filter: fields left (a lookup's choice taken, a header field
// written) and keys, each widget's keys by a handler of its own, then the keys the window sees
// first (End; Left and Right through the window's key preview).

#include "lab/UnitJY_jyjgcl_NEW.h"

#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "controls/Skindisplayinput.h"
#include "lab/LabSampleService.h"
#include "lab/LabWindowParts.h"
#include "lab/SampleHeader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

using namespace lab;
using namespace lab::window;

bool TFrmJY_jyjgcl_NEW::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut)
        fieldLeft(watched, event);
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (headerKeyPress(watched, key))
        return true;
    const std::pair<const QObject*, bool (TFrmJY_jyjgcl_NEW::*)(QKeyEvent*)> handlers[] = {
        {EcmbYQ, &TFrmJY_jyjgcl_NEW::instrumentComboKey}, {Edt_TXM, &TFrmJY_jyjgcl_NEW::barcodeKey},
        {edtYBH000, &TFrmJY_jyjgcl_NEW::sampleNumberKey},  {EdtYB, &TFrmJY_jyjgcl_NEW::jumpEditKey},
        {tsDBGrid1, &TFrmJY_jyjgcl_NEW::listGridKey},      {Edt_BZ, &TFrmJY_jyjgcl_NEW::listRemarkKey},
        {ComboBox1, &TFrmJY_jyjgcl_NEW::patternKey},       {tsGrid1, &TFrmJY_jyjgcl_NEW::resultGridKey}};
    for (const auto& [widget, handler] : handlers)
        if (widget == watched && (this->*handler)(key))
            return true;
    if (windowKey(watched, key))
        return true;
    return QWidget::eventFilter(watched, event);
}

namespace {

// The focus has gone into the drop-down list of the combo it left.
bool focusInOwnList(const QObject* watched) {
    const auto* combo = qobject_cast<const QComboBox*>(watched);
    const QWidget* now = QApplication::focusWidget();
    if (!combo || !now)
        return false;
    const QWidget* list = combo->view();
    return now == list || list->isAncestorOf(now) || now->window() == list->window();
}

} // namespace

void TFrmJY_jyjgcl_NEW::fieldLeft(QObject* watched, QEvent* event) {
    // A lookup is left when the focus goes elsewhere in the window, not to its own popup.
    auto* lookup = qobject_cast<TInputEditBDE*>(watched);
    if (lookup && (lookup == InputEditBDE_yq || lookupField(lookup))) {
        if (leavesField(event) && lookup->isVisible())
            QTimer::singleShot(0, this, [this, lookup] {
                if (lookup->hasFocus() || lookup->DisplayForm()->isVisible())
                    return;
                if (lookup == InputEditBDE_yq)
                    InputEditBDE_yqExit();
                else if (lookup == IedtBBPY)
                    IedtBBPYExit();
                else
                    HeaderLookupExit(lookup);
            });
    } else if (watched == EditZyh) {
        if (leavesField(event) && !EditZyh->text().trimmed().isEmpty())
            QTimer::singleShot(0, this, &TFrmJY_jyjgcl_NEW::FindPatientByNumber);
    } else if (!leavesField(event) || focusInOwnList(watched)) {
        // A combo opening its own list, or a message box taking the focus, is no leaving: the
        // field is written (or refused) once, when the focus goes elsewhere in the window.
        return;
    } else if (watched == EditBB)
        writeHeader(int(HeaderColumn::SpecimenType), EditBB->currentValue());
    else if (watched == EcmbBBZT)
        writeHeader(int(HeaderColumn::SpecimenCondition), EcmbBBZT->currentText().trimmed());
    else if (watched == ecmbBBBZ0)
        writeHeader(int(HeaderColumn::SpecimenComment), ecmbBBBZ0->currentText().trimmed());
    else if (watched == CmbBZ)
        writeHeader(int(HeaderColumn::Remark), CmbBZ->currentText());
}

// Typing into the instrument combo opens the instrument lookup with the typed character.
bool TFrmJY_jyjgcl_NEW::instrumentComboKey(QKeyEvent* key) {
    if (key->text().isEmpty() || !(key->text().at(0).isLetterOrNumber() || key->text() == u' ') ||
        (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
        return false;
    ShowInstrumentPicker(key->text().trimmed());
    return true;
}

// The barcode edit: Enter arranges the specimen, Page Up and Page Down step the sample number.
bool TFrmJY_jyjgcl_NEW::barcodeKey(QKeyEvent* key) {
    if (isEnterKey(key)) {
        Edt_TXMKeyPress();
        return true;
    }
    if (key->key() != Qt::Key_PageUp && key->key() != Qt::Key_PageDown)
        return false;
    const QString t = edtYBH000->text().trimmed();
    if (!t.isEmpty() && digitsOnly(t)) {
        const int n = qMax(1, t.toInt() + (key->key() == Qt::Key_PageDown ? 1 : -1));
        edtYBH000->setText(QString::number(n).rightJustified(4, u'0'));
    }
    return true;
}

bool TFrmJY_jyjgcl_NEW::sampleNumberKey(QKeyEvent* key) {
    if (!isEnterKey(key))
        return false;
    Edt_TXM->setFocus();
    return true;
}

// The jump edit: Page Up and Page Down move along the list, Enter goes to the typed number.
bool TFrmJY_jyjgcl_NEW::jumpEditKey(QKeyEvent* key) {
    if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
        moveListTo(listRow() + (key->key() == Qt::Key_PageDown ? 1 : -1));
        return true;
    }
    if (isEnterKey(key)) {
        JumpToSample(EdtYB->text());
        return true;
    }
    return false;
}

bool TFrmJY_jyjgcl_NEW::listGridKey(QKeyEvent* key) {
    if (viewMode() == ModeMatch && key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) {
        CmbBoxBrlb->setFocus();
        return true;
    }
    return key->key() == Qt::Key_Right;
}

bool TFrmJY_jyjgcl_NEW::listRemarkKey(QKeyEvent* key) {
    if (!isEnterKey(key) || (viewMode() != ModePending && viewMode() != ModeApproved))
        return false;
    writeHeader(int(HeaderColumn::Remark), Edt_BZ->currentText().trimmed());
    Edt_TXM->setFocus();
    return true;
}

bool TFrmJY_jyjgcl_NEW::patternKey(QKeyEvent* key) {
    if (!isEnterKey(key))
        return false;
    ApplyPositionPattern(ComboBox1->currentText());
    return true;
}

// The result grid: Enter goes down and from the last row back to the first, Up from the first
// row to the last; in "对 应" only Up and Down move.
bool TFrmJY_jyjgcl_NEW::resultGridKey(QKeyEvent* key) {
    const int rows = m_results->rowCount();
    const int r = tsGrid1->currentIndex().row();
    if (viewMode() == ModeMatch && key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
        return true;
    if (isEnterKey(key) && tsGrid1->indexWidget(tsGrid1->currentIndex())) {
        // Enter in an open cell editor: its delegate has queued the editor's commit and close;
        // the grid moves on after them, so that no editor is let go twice.
        QTimer::singleShot(0, this, [this, code = key->key(), modifiers = key->modifiers()] {
            QKeyEvent again(QEvent::KeyPress, code, modifiers);
            resultGridKey(&again);
        });
        return true;
    }
    if ((isEnterKey(key) || key->key() == Qt::Key_Down) && rows > 0 && r == rows - 1) {
        if (rows == 1)
            m_results->RowLeft(0);
        else
            tsGrid1->setCurrentIndex(m_results->index(0, TResultGridModel::ColResult));
        return true;
    }
    if (isEnterKey(key) && rows > 0) {
        tsGrid1->setCurrentIndex(m_results->index(r + 1, TResultGridModel::ColResult));
        return true;
    }
    if (key->key() == Qt::Key_Up && r == 0 && rows > 0) {
        tsGrid1->setCurrentIndex(m_results->index(rows - 1, TResultGridModel::ColResult));
        return true;
    }
    return false;
}

// The window sees Left and Right before any of its controls, wherever the focus is (a radio
// button, a result cell's open editor): Left goes to the results, Right to the list. An open
// cell editor leaves its text in its cell, saved when the row is left.
bool TFrmJY_jyjgcl_NEW::arrowKey(QWidget* focus, QKeyEvent* key) {
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->key() == Qt::Key_Left && focus != tsGrid1) {
        tsGrid1->setFocus();
        return true;
    }
    if (key->key() == Qt::Key_Right) {
        tsDBGrid1->setFocus();
        return true;
    }
    return false;
}

// End approves the shown sample.
bool TFrmJY_jyjgcl_NEW::windowKey(QObject*, QKeyEvent* key) {
    if (key->key() == Qt::Key_End && viewMode() == ModePending) {
        TBtnConfirmClick();
        return true;
    }
    return false;
}
