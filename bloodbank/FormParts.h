#pragma once

#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;
class TExpandComboBox;

// Small pieces that the blood-bank windows build their forms from.

// A tool-bar button named as its component, added to the layout when one is given. It may
// shrink to its caption (ShrinksToCaption).
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption, QBoxLayout* into = nullptr);

// Lets a button in a row of buttons shrink to its caption when its window is narrow (a
// maximised window on a 1024 wide screen); with room it keeps the style's width.
void ShrinksToCaption(QPushButton* button);

// A tool bar strip named as its component, put into the window's layout; its buttons go into the
// layout returned.
QHBoxLayout* NamedToolBar(QWidget* parent, QBoxLayout* root, const char* name = "ToolBar1");

// Fills a combo with the first column of a select, each text its own value; nothing chosen.
// The combo's change handler does not run while it is filled.
void FillComboWithTexts(TExpandComboBox* combo, const QString& select);
