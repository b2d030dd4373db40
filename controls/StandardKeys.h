#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

// The keys that the desktop's standard controls have of their own, for every window of the
// program, installed once at start-up:
// - Tab and Shift+Tab in a read-only grid go on to the next and the previous control (a grid
//   that can be edited keeps Tab between its cells);
// - Enter on a focused button presses it, unless the button or a handler of its own took the key;
// - Ctrl+Tab and Ctrl+PageDown show the next page of the page control that holds the focus,
//   Ctrl+Shift+Tab and Ctrl+PageUp the previous one (pages whose tab is hidden or disabled are
//   passed over).
void InstallStandardKeys();

// True for a grid whose cells cannot be edited: no key or click opens an editor, or no cell of
// its current row (its first row when none is current) is editable.
bool IsReadOnlyGrid(const QWidget* grid);

// Lets a form see the keys of its controls first, wherever the focus is inside it (a grid's
// open cell editor and a radio button included), before the control and its own handlers see
// them: `handler` gets the focused control and the key; true when it took the key. Keys typed
// into a window of their own (a drop-down list, a lookup's popup) are not the form's. Lives as
// long as the form.
void PreviewFormKeys(QWidget* form, std::function<bool(QWidget* focus, QKeyEvent* key)> handler);
