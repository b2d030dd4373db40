#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QFrame;

// The error dialog: a short summary and the full details of an error; the user may print the
// report or save it with a note into XT_ERROR0.
class TfrmMessage : public QDialog {
    Q_OBJECT
public:
    // caption empty: the application title.
    TfrmMessage(const QString& caption, const QString& message, const QString& detail, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QPlainTextEdit* memSummary = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnDetail = nullptr;
    QPushButton* btnOK = nullptr;
    QFrame* pnlDetail = nullptr;
    QPlainTextEdit* memDetail = nullptr;
    QSplitter* Splitter1 = nullptr;
    QPlainTextEdit* memNote = nullptr;

    void btnDetailClick();
    void btnPrintClick();
    void btnSaveClick();

    // The summary shown for a message: with a "*", the text between the first ":" and the first
    // "*" (from the start without a ":"; empty when the "*" comes first); else the whole message.
    static QString SummaryOf(const QString& message);
    // The report that "保存" stores: the note (when not blank), a line feed, a carriage return and
    // the details; or the details alone.
    static QString ReportText(const QString& note, const QString& details);
    // Stores a report in XT_ERROR0 and commits. Refuses (throws) while the main connection holds
    // changes that are not committed, so that saving a report never commits half-done work.
    static void SaveReport(const QString& text);

private:
    int m_width = 0; // fits the buttons' captions side by side
};
