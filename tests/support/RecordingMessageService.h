#pragma once

#include "app/MessageService.h"

#include <QList>
#include <QString>
#include <QStringList>

// The message service of the tests: records every box and question and answers questions
// from a script. A question with no scripted answer fails the running test and answers No.
class RecordingMessageService : public MessageService {
public:
    struct Shown {
        enum Kind { Box, Question, Dialog } kind;
        QString text;
        QString caption;
        Icon icon = Icon::None;
        QString details;
    };

    void showBox(const QString& text, const QString& caption, Icon icon) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    void showMessageDialog(const QString& caption, const QString& summary, const QString& details) override;

    // Answers for the next questions, in order.
    void answer(std::initializer_list<bool> answers);
    void clear();
    QList<Shown> shown;
    QStringList texts() const; // every text shown, in order
    QString last() const;      // the last text shown, or empty

    // The service every test starts with; cleared before each test.
    static RecordingMessageService& global();
    static void installGlobal();

private:
    QList<bool> m_answers;
};
