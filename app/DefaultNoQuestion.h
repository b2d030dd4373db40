#pragma once

#include <QString>

// A Yes/No question through the message service where Yes lets something unsafe through: the
// box's default answer, which a stray Enter gives, is No. True on Yes.
bool AskYesNoDefaultNo(const QString& text, const QString& caption);
