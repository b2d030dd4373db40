#pragma once

#include "controls/LookupQuery.h"
#include "controls/SkinInputEdit.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTableView;
class QToolButton;

// The rows of the popup's grid: values as the query gave them; the number beside each of the
// first 13 rows, the bold first column and the colour column as the popup asks.
class LookupResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(LookupRows rows);
    const LookupRows& lookupRows() const { return m_rows; }
    void setBoldFirstColumn(bool bold) { m_bold = bold; }
    void setColorColumn(int column) { m_colorColumn = column; }
    void setTitles(const QStringList& titles) { m_titles = titles; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The colour a value of the colour column gives (a BGR number), or an invalid one.
    static QVariant colorOf(const QVariant& value);

private:
    LookupRows m_rows;
    QStringList m_titles;
    bool m_bold = false;
    int m_colorColumn = -1;
};

// Where the popup goes: under the edit's lower-left corner (anchor), pushed left at the right
// edge of the screen, and above the edit at its bottom.
QPoint LookupPopupPosition(const QPoint& anchor, const QSize& popup, int editHeight, const QRect& screen);

// The popup "辅助输入法提示" of a lookup edit: an input box with the typed text, the matching
// rows, and the buttons of the searched column (Ctrl+M) and the match direction (Ctrl+P).
// A real top-level popup: a click elsewhere hides it and leaves the edit's choice unchanged.
class TLookupPopup : public QWidget {
    Q_OBJECT
public:
    TLookupPopup(TLookupEdit* edit, int gridHeight, int memoHeight);

    TLookupEdit* edit() const { return m_edit; }

    // 1: the next ShowHintWindow shows the popup; 0: it hides it and hands Enter to the edit.
    int Tag = 0;
    QString LookupPattern;

    QLineEdit* EditInput = nullptr;
    QLabel* StTxtResult = nullptr;
    QToolButton* TlBtnInputField = nullptr;
    QToolButton* TlBtnPPFX = nullptr;
    QMenu* PopupMenu1 = nullptr; // match direction
    QMenu* PopupMenu2 = nullptr; // searched column
    QAction *menubm = nullptr, *menumc = nullptr, *menupym = nullptr, *menuwbm = nullptr, *MenuAll = nullptr;
    QAction *menuxhpp = nullptr, *menuqhpp = nullptr, *MenuWqpp = nullptr;
    QAction* ActionInputField = nullptr; // Ctrl+M
    QAction* ActionPPFX = nullptr;       // Ctrl+P
    QTableView* DbGridEhInputHint = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    LookupResultModel* model() const { return m_model; }

    void ShowHintWindow();
    void RunLookupQuery();
    LookupStatement BuildLookupSQL() const;
    void BuildHintColumns();
    void SyncModeButtons();
    void ChooseRow();
    void CancelChoice();
    // Makes row n current and chooses it (Ctrl+digit); nothing when there is no such row.
    bool ChooseNumberedRow(int n);

    // The statement last built (the twin's).
    static QString LookupSQLText(TLookupEdit::Twin twin) { return TLookupEdit::stateOf(twin).LookupSQLText; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isPlain() const { return m_edit->twin() == TLookupEdit::Twin::Plain; }
    void handleKeyUp(QKeyEvent* event);
    void stepInputField();
    void stepPPFX();
    void setInputField(TSRMValue field);
    void setPPFX(TPPFXValue ppfx);
    void fitColumns();
    void showCurrentRow();
    int currentRow() const;

    TLookupEdit* m_edit;
    LookupResultModel* m_model;
    QList<int> m_widths;
};

// The skinned twin's popup (of TSkinInputEdit).
class TfrmSkindisplayinput : public TLookupPopup {
    Q_OBJECT
public:
    explicit TfrmSkindisplayinput(TLookupEdit* edit) : TLookupPopup(edit, 237, 27) {}
};

// The plain twin's popup (of TInputEditBDE).
class TfrmdisplayinputBDE : public TLookupPopup {
    Q_OBJECT
public:
    explicit TfrmdisplayinputBDE(TLookupEdit* edit) : TLookupPopup(edit, 164, 100) {}
};
