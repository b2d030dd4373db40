#pragma once

#include "app/TfrmRootModel.h"

class QComboBox;
class QPushButton;
class QSpinBox;
struct TUser;

// Saves a user's lookup preferences into XT_YHCS00 (one row per key) and commits; on an error
// everything is rolled back and false is returned.
bool SaveUserLookupPreferences(qint64 userId, const TUser& user);

// The options window: the user's input method and lookup preferences.
class Tfrmhzyl_yhcswh : public TfrmRootModel {
    Q_OBJECT
public:
    explicit Tfrmhzyl_yhcswh(QWidget* parent = nullptr);

    QComboBox* CmbInputMethod = nullptr;
    QComboBox* CmbInputHint = nullptr;
    QComboBox* CmbPPFX = nullptr;
    QSpinBox* EditRecNum = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

public slots:
    void BtnOkClick();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;
};
