#pragma once

#include "controls/LookupTypes.h"

#include <QLineEdit>
#include <QStringList>

class TLookupPopup;

// The code-lookup edit: the user types a code, a name's pinyin initials or wubi code, and the
// popup under the edit lists the matching rows of a table; the chosen row's values land in
// ResultList (one line per selected column, in the order of the select list), the first value
// in the field, and an Enter goes to the edit as if the user had pressed it (returnPressed).
// With EnterBh the typed text is looked up exactly on Enter and on leaving the field.
//
// Two twins share this one implementation: TSkinInputEdit (blood-bank windows; the base forms
// apply the user's lookup preferences to it) and TInputEditBDE (lab windows, run-time
// parameter editors), which differ in their popup's ordering and Enter/Space rules. Each twin
// has its own unit-wide state: one lookup of a twin is active at a time.
class TLookupEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Twin { Skinned, Plain };

    ~TLookupEdit() override;

    Twin twin() const { return m_twin; }

    // Properties (set by code or the window's layout).
    QString DataBaseName = QStringLiteral("His_DB"); // connection the lookups run on
    TDBTValue DataBaseType = dvOracle;
    TDSTValue DataSetType = dstADO;
    TPPFXValue PPFX = pvXHPP;
    TSRMValue InputFieldIndex = svBM;
    TQueryOption QueryOption;
    bool EnterBh = false;   // exact lookup on Enter and on leaving instead of the popup while typing
    bool ActAsEdit = false; // behave as a plain edit: no key filtering, no popup, no Enter lookup
    int DispWinWidth = 0;   // popup width when above 0
    bool DispWinAutoFitColWidth = true;
    QString OrderField;     // columns put first into the lookup's ORDER BY

    // The values of the chosen row; empty when nothing is chosen.
    QStringList ResultList;
    // The popup, created with the edit and freed with it.
    TLookupPopup* DisplayForm() const { return m_popup; }

    // The exact lookup of EnterBh: true when exactly one row was found (then ResultList and the
    // field hold it); no row clears ResultList; several rows change nothing. Database errors are
    // logged and count as no single row.
    bool EnterLookup(const QString& text);
    // The statement of EnterLookup for the text (skinned ordering, whatever the twin).
    LookupStatement BuildEnterLookupSQL(const QString& text) const;

    // Unit-wide state of this edit's twin.
    struct TwinState {
        bool LookupDone = false;        // a lookup opened the popup or an Enter lookup filled the edit
        bool EnterLookupResult = false; // the last Enter lookup found exactly one row
        QChar LastTypedChar;            // the last character that reached the edit (0: none)
        QString LookupSQLText;          // the statement last built by the twin
        int CurrentHintRow = 0;         // the popup grid's current row, 0-based
        bool BoldFirstColumnRead = false;
        bool BoldFirstColumn = false;   // "XT_SRFSLXSCT" = Y: the popup's first column is bold
    };
    TwinState& state() const;
    static TwinState& stateOf(Twin twin);

protected:
    TLookupEdit(Twin twin, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void openPopup();

    Twin m_twin;
    TLookupPopup* m_popup = nullptr;
    // The key whose press reached this edit last (0 once its key-up is handled).
    int m_pressedKey = 0;
    // Between the key-up that opens the popup and its showing.
    bool m_popupOpening = false;
};

class TSkinInputEdit : public TLookupEdit {
    Q_OBJECT
public:
    explicit TSkinInputEdit(QWidget* parent = nullptr);
};

class TInputEditBDE : public TLookupEdit {
    Q_OBJECT
public:
    explicit TInputEditBDE(QWidget* parent = nullptr);
};
