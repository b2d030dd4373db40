#pragma once

class QDateTimeEdit;

// Lets a date or time edit take a date typed as digits: each digit overwrites the next digit of
// the shown text from the cursor on (the whole text when it is selected), separators skipped,
// and the cursor moves on, so "20261101" typed after Ctrl+A or Home gives 2026.11.01 and two
// digits typed over the month change the month. A part that is out of range while the digits
// are being typed is held at its nearest valid value (month 19 -> 12, 31 February -> 28).
// Only for display formats of fixed-width parts (yyyy, MM, dd, HH, mm, ss); other edits are
// left as they are.
void TakeTypedDigits(QDateTimeEdit* edit);
