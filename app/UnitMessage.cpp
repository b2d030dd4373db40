/*
 * Shows an error in a dialog that starts closed, with a shortened summary, and opens downwards to
 * the full text and an editable note. The constructor fills the text boxes once, and printing and
 * saving read them back later, so what they output is what the boxes hold. Printing takes the
 * details alone, while saving joins the note to them with ReportText and hands the result to
 * SaveReport. Errors from either path are caught in the click handlers and end as a ShowError
 * message, so none of those derived from std::exception leaves the dialog.
 */
#include "app/UnitMessage.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "app/Session.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The width is a lower limit that the constructor raises when the button captions need more room;
// the two heights are used exactly as they stand.
constexpr int kWidth = 336;
constexpr int kHeightClosed = 143;
constexpr int kHeightOpen = 286;
} // namespace

TfrmMessage::TfrmMessage(const QString& caption, const QString& message, const QString& detail, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(caption.isEmpty() ? AppTitle() : caption);
    // CustomizeWindowHint drops the default title bar set, so just the title, system menu and
    // close button named here appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // Closing merely hides the dialog; freeing it stays with its owner, which also permits an
    // instance on the stack.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignTop);

    memSummary = new QPlainTextEdit(this);
    memSummary->setObjectName(QStringLiteral("memSummary"));
    memSummary->setReadOnly(true);
    memSummary->setFrameShape(QFrame::NoFrame);
    memSummary->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(button); }"));
    memSummary->setPlainText(SummaryOf(message));

    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnDetail = new QPushButton(QStringLiteral("详细情况>>>"), this);
    btnDetail->setObjectName(QStringLiteral("btnDetail"));
    btnOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // A QDialog makes its push buttons auto-default, so the focused one would take the Enter key.
    // Switching this off for the other three keeps Enter on btnOK.
    for (QPushButton* b : {btnSave, btnPrint, btnDetail})
        b->setAutoDefault(false);
    btnOK->setDefault(true);

    pnlDetail = new QFrame(this);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    pnlDetail->setFrameShape(QFrame::Panel);
    pnlDetail->setFrameShadow(QFrame::Sunken);
    memDetail = new QPlainTextEdit(pnlDetail);
    memDetail->setObjectName(QStringLiteral("memDetail"));
    memDetail->setReadOnly(true);
    memDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memDetail->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(window); }"));
    // The message goes in whole before the detail, so whatever SummaryOf cuts from the summary can
    // still be read, printed and saved from here.
    memDetail->setPlainText(message + QStringLiteral("\r\n") + detail);
    memNote = new QPlainTextEdit(pnlDetail);
    memNote->setObjectName(QStringLiteral("memNote"));
    memNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Splitter1 = new QSplitter(Qt::Vertical, pnlDetail);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(memDetail);
    Splitter1->addWidget(memNote);
    auto* panelLayout = new QVBoxLayout(pnlDetail);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(Splitter1);

    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addWidget(memSummary, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton* b : {btnSave, btnPrint, btnDetail, btnOK})
        buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addLayout(top, 1);
    main->addLayout(buttons);
    main->addWidget(pnlDetail, 1);
    // Hidden before the width is measured, because a layout leaves hidden widgets out of its
    // minimum size.
    pnlDetail->hide();
    // Wide enough for the buttons' captions side by side.
    m_width = qMax(kWidth, main->minimumSize().width());
    setFixedSize(m_width, kHeightClosed);

    connect(btnDetail, &QPushButton::clicked, this, [this] { btnDetailClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Only the first star and the first colon count. In "Error: no bag*17" the colon is at 5 and the
// star at 13, so 7 characters from position 6 are taken, giving " no bag" with its leading space
// kept.
QString TfrmMessage::SummaryOf(const QString& message) {
    const qsizetype star = message.indexOf(QLatin1Char('*'));
    if (star < 0)
        return message;
    const qsizetype colon = message.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return message.left(star);
    // Covers texts such as "a*b:c", where the length computed below would be negative, which mid()
    // reads as "up to the end".
    if (star < colon)
        return {};
    return message.mid(colon + 1, star - colon - 1);
}

QString TfrmMessage::ReportText(const QString& note, const QString& details) {
    // Trimming only decides whether there is a note; a note that counts is stored with its own
    // spaces.
    if (note.trimmed().isEmpty())
        return details;
    return note + QStringLiteral("\n\r") + details;
}

void TfrmMessage::btnDetailClick() {
    // isHidden() reports the panel's own state, so the toggle also works while the dialog itself
    // is not on screen, when isVisible() would be false.
    if (pnlDetail->isHidden()) {
        pnlDetail->show();
        setFixedSize(m_width, kHeightOpen);
        btnDetail->setText(QStringLiteral("<<<详细情况"));
        // The prompt is filled in only when the note is blank, so text typed earlier survives
        // closing and reopening the panel. From then on ReportText sees a note that is not blank.
        if (memNote->toPlainText().trimmed().isEmpty())
            memNote->setPlainText(QStringLiteral("建议："));
    } else {
        pnlDetail->hide();
        setFixedSize(m_width, kHeightClosed);
        btnDetail->setText(QStringLiteral("详细情况>>>"));
    }
}

void TfrmMessage::btnPrintClick() {
    try {
        SetPrinterPaperSize(150, 150);
        QPrinter* printer = CurrentPrinter();
        QPainter painter;
        // The exception goes to the handler at the end of this method, so a printer that cannot
        // start is reported like any other printing error.
        if (!painter.begin(printer))
            throw std::runtime_error("打印机不可用");
        painter.setFont(QFont(QStringLiteral("宋体"), 11, QFont::Bold));
        int y = 100;
        const QStringList lines = memDetail->toPlainText().split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            QString text = line;
            if (text.endsWith(QLatin1Char('\r')))
                text.chop(1);
            // The baseline starts at 100 and moves 150 per line, so the third line is drawn at
            // 400. Blank lines move it too, which keeps the spacing of the text.
            painter.drawText(50, y, text);
            y += 150;
        }
        painter.end();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打印时出错！") + QString::fromUtf8(e.what()));
    }
}

void TfrmMessage::SaveReport(const QString& text) {
    db::Connection& c = HisDB();
    // Checked before the insert, since the Commit below would otherwise take in changes begun
    // elsewhere. The exception type matters: btnSaveClick tells this refusal from a database
    // failure by std::logic_error.
    if (c.inTransaction())
        throw std::logic_error("当前有未完成的数据修改，不能保存错误报告。");
    // The key comes from the sequence, and the values are bound as parameters, so quotes in an
    // error text need no escaping.
    c.exec(QStringLiteral("insert into XT_ERROR0 (E_ID00, E_YGBH, E_NAME, E_JSJ0, E_XTDM, E_MSG0) "
                          "values (SQ_XT_ERROR0_E_ID00.NextVal, :E_YGBH, :E_NAME, :E_JSJ0, :E_XTDM, :E_MSG0)"),
           {{QStringLiteral("E_YGBH"), LoginUserId},
            {QStringLiteral("E_NAME"), LoginUserName},
            {QStringLiteral("E_JSJ0"), ComputerName},
            {QStringLiteral("E_XTDM"), SystemCode},
            {QStringLiteral("E_MSG0"), text}});
    ExecGeneralSQL(QStringLiteral("Commit"));
}

// The std::logic_error handler has to stay first: it derives from std::exception, and in the
// general handler a refusal would lead to a RollBack of the very changes it protects.
void TfrmMessage::btnSaveClick() {
    try {
        SaveReport(ReportText(memNote->toPlainText(), memDetail->toPlainText()));
    } catch (const std::logic_error& e) {
        // Someone else's changes are open: they are neither committed nor rolled back here.
        ShowError(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        // A failing RollBack is swallowed so that the user still sees the error that made the save
        // fail.
        try {
            ExecGeneralSQL(QStringLiteral("RollBack"));
        } catch (const std::exception&) {
        }
        ShowError(QString::fromUtf8(e.what()));
    }
}
