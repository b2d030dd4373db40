#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

class QLabel;
class QPushButton;

// The release marks that the about box shows and the version check writes into its log.
inline const char* kApplicationNo = "U-RIRI-20090319-001";
inline const char* kTestInfo = "9";
inline const char* kOtherInfo = "2009-03-19 16:55:00";

// The about box.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    // The marker label: "测试版本，仅供测试！", "非受控版本，尽快更新！" or nothing.
    QLabel* lblMarker = nullptr;
    QPushButton* btnOK = nullptr;
    // The value label of a caption ("版 本 号：" ...).
    QLabel* valueOf(const QString& caption) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    QList<QPair<QString, QLabel*>> m_values;
};

// The about box, modal.
void ShowAboutDialog();
