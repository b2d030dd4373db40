#include "app/MessageService.h"

#include "app/UnitMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The Qt message boxes and the error dialog TfrmMessage.
class QtMessageService : public MessageService {
public:
    void showBox(const QString& text, const QString& caption, Icon icon) override {
        QMessageBox box(toQt(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
    bool askYesNo(const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
        QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.exec();
        return box.clickedButton() == yes;
    }
    void showMessageDialog(const QString& caption, const QString& summary, const QString& details) override {
        TfrmMessage dialog(caption, summary, details, QApplication::activeWindow());
        dialog.exec();
    }

private:
    static QMessageBox::Icon toQt(Icon icon) {
        switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Error:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
        }
    }
};

QtMessageService g_qtService;
MessageService* g_service = nullptr;

} // namespace

MessageService& Messages() { return g_service ? *g_service : g_qtService; }
void SetMessageService(MessageService* service) { g_service = service; }

QString AppTitle() { return QStringLiteral("临床输血管理系统"); }

bool AskYesNo(const QString& text, const QString& caption) { return Messages().askYesNo(text, caption); }
void ShowTypedMessage(const QString& text, int kind) {
    const MessageService::Icon icon = kind == 0   ? MessageService::Icon::Warning
                                      : kind == 1 ? MessageService::Icon::Error
                                      : kind == 2 ? MessageService::Icon::Information
                                                  : MessageService::Icon::None;
    Messages().showBox(text, AppTitle(), icon);
}
void ShowWarning(const QString& text) { ShowTypedMessage(text, 0); }
void ShowError(const QString& text) { ShowTypedMessage(text, 1); }
void ShowInfo(const QString& text) { ShowTypedMessage(text, 2); }
void ShowPlainMessage(const QString& text) { ShowTypedMessage(text, -1); }
void ShowMessageDialog(const QString& caption, const QString& summary, const QString& details) {
    Messages().showMessageDialog(caption, summary, details);
}
