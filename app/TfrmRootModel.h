#pragma once

#include <QWidget>

// The root of most windows: gives every window the user's lookup preferences when it is shown.
// A derived window with its own show work overrides FormShow and calls this one first.
class TfrmRootModel : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRootModel(QWidget* parent = nullptr);

    // Puts the user's lookup preferences into every lookup edit of the form, the last one
    // first; an edit that refuses them is skipped.
    static void ApplyLookupSettingsToForm(QWidget* form);

protected:
    void showEvent(QShowEvent* event) override;
    virtual void FormShow();
};
