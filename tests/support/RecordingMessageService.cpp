/*
 * Stands in for the program's message boxes: each call is stored in shown and returns without
 * waiting for a user. Questions take their replies from a queue that answer fills, first in, first
 * out. A GoogleTest listener empties both lists before each test and sets this service again, so a
 * test that put another one in place does not affect the next.
 */
#include "tests/support/RecordingMessageService.h"

#include <gtest/gtest.h>

void RecordingMessageService::showBox(const QString& text, const QString& caption, Icon icon) {
    shown.append({Shown::Box, text, caption, icon, {}});
}

bool RecordingMessageService::askYesNo(const QString& text, const QString& caption) {
    // Recorded before the queue is looked at, so an unanswered question appears in shown too.
    shown.append({Shown::Question, text, caption, Icon::Question, {}});
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unanswered question: " << text.toStdString() << " [" << caption.toStdString() << "]";
        return false;
    }
    return m_answers.takeFirst();
}

void RecordingMessageService::showMessageDialog(const QString& caption, const QString& summary,
                                                const QString& details) {
    shown.append({Shown::Dialog, summary, caption, Icon::Error, details});
}

void RecordingMessageService::answer(std::initializer_list<bool> answers) {
    for (bool a : answers)
        m_answers.append(a);
}

void RecordingMessageService::clear() {
    shown.clear();
    m_answers.clear();
}

QStringList RecordingMessageService::texts() const {
    QStringList out;
    for (const auto& s : shown)
        out << s.text;
    return out;
}

QString RecordingMessageService::last() const { return shown.isEmpty() ? QString() : shown.last().text; }

RecordingMessageService& RecordingMessageService::global() {
    static RecordingMessageService service;
    return service;
}

namespace {
class ResetMessages : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        RecordingMessageService::global().clear();
        SetMessageService(&RecordingMessageService::global());
    }
};
} // namespace

void RecordingMessageService::installGlobal() {
    // Covers the time before the first test starts. GoogleTest takes ownership of the listener
    // appended below.
    SetMessageService(&global());
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetMessages);
}
