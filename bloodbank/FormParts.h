#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;
class TExpandComboBox;

// Small pieces that the blood-bank windows build their forms from.

// A tool-bar button named as its component, added to the layout when one is given.
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption, QBoxLayout* into = nullptr);

// Fills a combo with the first column of a select, each text its own value; nothing chosen.
// The combo's change handler does not run while it is filled.
void FillComboWithTexts(TExpandComboBox* combo, const QString& select);
