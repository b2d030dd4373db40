/*
 * Lists system notices from the database in a read-only text box, either those still valid or
 * those expired. The first showing loads the valid ones, and each click on the check box runs the
 * query again and rebuilds the whole text. ShowSystemMessages opens the dialog only when there is
 * something current to read, while the menu entry opens it in any case.
 */
#include "app/UnitXT_Message.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "platform/clock/Clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Fixed-width digits sort as text in the same order as the dates, for example 20240131 before
// 20240201.
QString today() { return clk::Clock::now().date().toString(QStringLiteral("yyyyMMdd")); }

} // namespace

TFrmXT_Message::TFrmXT_Message(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmXT_Message"));
    setWindowTitle(QStringLiteral("系统消息提示"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(614, 431);

    GroupBox1 = new QGroupBox(QStringLiteral("消息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    RichEdit1 = new QTextEdit(GroupBox1);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setStyleSheet(QStringLiteral("QTextEdit { background-color: rgb(204, 232, 204); }"));
    cdSfgq = new QCheckBox(QStringLiteral("过期消息"), GroupBox1);
    cdSfgq->setObjectName(QStringLiteral("cdSfgq"));
    cdSfgq->setCursor(Qt::PointingHandCursor);
    BtnExit = new QPushButton(QStringLiteral("关闭(&C)"), GroupBox1);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cdSfgq);
    bottom->addStretch(1);
    bottom->addWidget(BtnExit);
    auto* inner = new QVBoxLayout(GroupBox1);
    inner->addWidget(RichEdit1, 1);
    inner->addLayout(bottom);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(GroupBox1);

    connect(cdSfgq, &QCheckBox::clicked, this, [this] { cdSfgqClick(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExitClick(); });
}

void TFrmXT_Message::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing loads; hiding and showing the same dialog again keeps its list and
    // check box.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmXT_Message::FormShow() {
    // setChecked() does not emit clicked(), the signal connected here, so this reset causes no
    // second query.
    cdSfgq->setChecked(false);
    LoadMessages(SystemCode, false);
    BtnExit->setFocus();
}

void TFrmXT_Message::cdSfgqClick() { LoadMessages(SystemCode, cdSfgq->isChecked()); }

void TFrmXT_Message::BtnExitClick() { close(); }

// A notice whose YXQ000 equals today still counts as valid, and rows with XTDM00 '-1' are listed
// for every system code. Only the comparison sign is put together in the text; the values are
// bound.
void TFrmXT_Message::LoadMessages(const QString& systemCode, bool expired) {
    const QString sql = QStringLiteral("select * from vw_bm_SystemMessage where (XTDM00 = '-1' or XTDM00 = :XTDM00) "
                                       "and YXQ000 ") +
                        (expired ? QStringLiteral("<") : QStringLiteral(">=")) +
                        QStringLiteral(" :TODAY order by XH0000");
    const QList<QVariantMap> rows =
        HisDB().rows(sql, {{QStringLiteral("XTDM00"), systemCode}, {QStringLiteral("TODAY"), today()}});
    RichEdit1->clear();
    m_count = 0;
    QTextCursor cursor(RichEdit1->document());
    // pointSizeF() is -1 for a font sized in pixels, hence the fallback to 9.
    qreal size = RichEdit1->font().pointSizeF() > 0 ? RichEdit1->font().pointSizeF() : 9;
    // Finds a column without regard to the case of its name. A missing column gives an empty
    // string, so it shows as a blank line instead of an error.
    auto column = [](const QVariantMap& row, const char* name) {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return it.value().toString();
        return QString();
    };
    bool first = true;
    for (const QVariantMap& row : rows) {
        // Each further notice one point larger, in blue.
        size += 1;
        QTextCharFormat format;
        format.setForeground(Qt::blue);
        format.setFontFamilies({QStringLiteral("宋体")});
        format.setFontPointSize(size);
        for (const QString& line : {column(row, "Title0"), column(row, "XXNR00"), column(row, "Footer"),
                                    QString(73, QLatin1Char('-'))}) {
            // A cleared document already holds one empty block, so a break before the first line
            // would leave a blank line at the top.
            if (!first)
                cursor.insertBlock();
            first = false;
            cursor.insertText(line, format);
        }
        ++m_count;
    }
    // Brings the view back to the first notice.
    RichEdit1->moveCursor(QTextCursor::Start);
}

// Uses the same system and date conditions as the unexpired list in LoadMessages, but counts in
// the view vw_ht_xttsxx.
int CurrentSystemMessageCount(const QString& systemCode) {
    return HisDB()
        .scalar(QStringLiteral("select COUNT(*) from vw_ht_xttsxx where (XTDM00 = '-1' or XTDM00 = :XTDM00) "
                               "and YXQ000 >= :TODAY"),
                {{QStringLiteral("XTDM00"), systemCode}, {QStringLiteral("TODAY"), today()}})
        .toInt();
}

void ShowSystemMessages(const QString& systemCode) {
    // With nothing current the call returns without opening a window.
    if (CurrentSystemMessageCount(systemCode) == 0)
        return;
    TFrmXT_Message w(QApplication::activeWindow());
    w.exec();
}

// Opens without counting first, so expired notices can be looked up even when no current one
// exists.
void MessageQueryMenuClick() {
    TFrmXT_Message w(QApplication::activeWindow());
    w.exec();
}
