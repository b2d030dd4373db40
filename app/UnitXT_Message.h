#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTextEdit;

// The notices that the hospital system's administrators publish for this system (or for every
// system, code "-1"), each valid up to a day. Only read.
class TFrmXT_Message : public QDialog {
    Q_OBJECT
public:
    explicit TFrmXT_Message(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QCheckBox* cdSfgq = nullptr;
    QPushButton* BtnExit = nullptr;

    void FormShow();
    void cdSfgqClick();
    void BtnExitClick();
    // The notices of a system: current ones (valid today or later) or expired ones.
    void LoadMessages(const QString& systemCode, bool expired);
    // How many notices are listed.
    int MessageCount() const { return m_count; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_count = 0;
    bool m_shown = false;
};

// After a login: shows the window when the system has current notices.
void ShowSystemMessages(const QString& systemCode);
// The menu item "消息查询": shows the window without counting first.
void MessageQueryMenuClick();
// The number of current notices of a system.
int CurrentSystemMessageCount(const QString& systemCode);
