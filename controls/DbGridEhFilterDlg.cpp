/*
 * Asks for one filter condition, as a text to look for or as a lower and an upper bound, and
 * writes it into the caller's FilterRequest. The constructor builds a page for texts and one for
 * ranges and shows the one that fits the request's kind. From there confirm checks and orders the
 * input, reject marks the request as cancelled, and closing the window leaves the request as it
 * came. m_done tells reject whether the outcome is already settled.
 */
#include "controls/DbGridEhFilterDlg.h"

#include "controls/ControlMessages.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The request is held by reference and written when the dialog ends, so it must outlive the
// dialog.
FilterConditionDialog::FilterConditionDialog(FilterRequest& request, bool enterInTextConfirms, QWidget* parent)
    : QDialog(parent), m_request(request), m_enterInTextConfirms(enterInTextConfirms)
{
    setWindowTitle(QStringLiteral("查询条件"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Both pages are built for every kind, so the field pointers are set whichever page is shown.
    panels = new QStackedWidget(this);
    PnlString = new QWidget;
    PnlString->setObjectName(QStringLiteral("PnlString"));
    Lblstring = new QLabel(QStringLiteral("输入在\"") + request.caption + QStringLiteral("\"字段中查找的关键字符:"));
    Lblstring->setObjectName(QStringLiteral("Lblstring"));
    EdtString = new QLineEdit;
    EdtString->setObjectName(QStringLiteral("EdtString"));
    auto* sbox = new QVBoxLayout(PnlString);
    sbox->addWidget(Lblstring);
    sbox->addWidget(EdtString);
    sbox->addStretch();

    PnlNotString = new QWidget;
    PnlNotString->setObjectName(QStringLiteral("PnlNotString"));
    LblNotString = new QLabel(QStringLiteral("请输入您要查找的  ") + request.caption + QStringLiteral("  范围:"));
    LblNotString->setObjectName(QStringLiteral("LblNotString"));
    EdtNotString1 = new QLineEdit;
    EdtNotString1->setObjectName(QStringLiteral("EdtNotString1"));
    EdtNotString2 = new QLineEdit;
    EdtNotString2->setObjectName(QStringLiteral("EdtNotString2"));
    DtPck1 = new QDateEdit;
    DtPck1->setObjectName(QStringLiteral("DtPck1"));
    DtPck2 = new QDateEdit;
    DtPck2->setObjectName(QStringLiteral("DtPck2"));
    for (QDateEdit* d : {DtPck1, DtPck2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
    }
    auto* grid = new QGridLayout(PnlNotString);
    grid->addWidget(LblNotString, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("自:")), 1, 0);
    grid->addWidget(EdtNotString1, 1, 1);
    grid->addWidget(DtPck1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("止:")), 2, 0);
    grid->addWidget(EdtNotString2, 2, 1);
    grid->addWidget(DtPck2, 2, 2);
    panels->addWidget(PnlString);
    panels->addWidget(PnlNotString);

    BtnOK = new QPushButton(QStringLiteral("确定(&Q)"));
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    // With auto-default off, QDialog does not pick this button for Enter; eventFilter decides what
    // Enter does.
    BtnOK->setAutoDefault(false);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    connect(BtnOK, &QPushButton::clicked, this, &FilterConditionDialog::confirm);
    connect(BtnCancel, &QPushButton::clicked, this, &FilterConditionDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(panels);
    box->addLayout(buttons);

    // Each kind starts with the selected cell's value in its fields, in both bounds for a range,
    // so confirming at once looks for that value.
    switch (request.kind) {
    case FilterKind::String:
        panels->setCurrentWidget(PnlString);
        EdtString->setText(request.current.trimmed());
        EdtString->setFocus();
        break;
    case FilterKind::Int:
    case FilterKind::Float:
        panels->setCurrentWidget(PnlNotString);
        // Numbers and dates share the range page; the pair of fields not needed is hidden.
        DtPck1->hide();
        DtPck2->hide();
        EdtNotString1->setText(request.current);
        EdtNotString2->setText(request.current);
        EdtNotString1->setFocus();
        break;
    case FilterKind::Date: {
        panels->setCurrentWidget(PnlNotString);
        EdtNotString1->hide();
        EdtNotString2->hide();
        // A value that is no date (a time of day alone) starts the pickers at the last 30 days.
        const QDate d = ReadFilterDateTime(request.current.left(10)).date();
        const QDate today = QDate::currentDate();
        DtPck1->setDate(d.isValid() ? d : today.addDays(-30));
        DtPck2->setDate(d.isValid() ? d : today);
        DtPck1->setFocus();
        break;
    }
    case FilterKind::None: break;
    }
    // Must come after the widgets are built: one added later would not have its Enter key handled
    // by eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void FilterConditionDialog::confirm()
{
    FilterRequest& r = m_request;
    switch (r.kind) {
    case FilterKind::String:
        // An empty text counts as cancelled. Text of blanks alone goes through here and is refused
        // by AddGridCondition.
        r.low = EdtString->text().isEmpty() ? QStringLiteral("giveupFlag") : EdtString->text();
        r.high = r.low;
        break;
    case FilterKind::Date: {
        QDate low = DtPck1->date(), high = DtPck2->date();
        // Bounds entered the wrong way round are swapped, since a lower bound above the upper one
        // would match no row.
        if (high < low)
            std::swap(low, high);
        r.low = low.toString(QStringLiteral("yyyy-MM-dd"));
        r.high = high.toString(QStringLiteral("yyyy-MM-dd"));
        break;
    }
    case FilterKind::Int:
    case FilterKind::Float: {
        const QString low = EdtNotString1->text().trimmed(), high = EdtNotString2->text().trimmed();
        // One empty bound is enough to cancel the condition; there are no ranges open at one end.
        if (low.isEmpty() || high.isEmpty()) {
            r.low = QStringLiteral("giveupFlag");
            break;
        }
        bool ok1 = false, ok2 = false;
        double a = 0, b = 0;
        // The column's kind sets what may be typed: "1.5" is accepted for Float and refused for
        // Int.
        if (r.kind == FilterKind::Float) {
            a = low.toDouble(&ok1);
            b = high.toDouble(&ok2);
        } else {
            a = double(low.toLongLong(&ok1));
            b = double(high.toLongLong(&ok2));
        }
        // On bad input the dialog stays open with the request unchanged, and m_done stays false so
        // that a later cancel still counts.
        if (!ok1 || !ok2) {
            ShowControlMessage(QStringLiteral("[") + low + QStringLiteral("]") + QStringLiteral(" 或 ") +
                               QStringLiteral("[") + high + QStringLiteral("]") + QStringLiteral("不符合 ") +
                               r.fieldName + QStringLiteral(" 数据类型！"));
            EdtNotString1->setFocus();
            return;
        }
        // The texts are stored as typed, but ordered by their numbers: 9 and 10 stay as they are,
        // though as text "10" sorts before "9". Equal numbers are swapped too, which does not
        // alter the range.
        r.low = low;
        r.high = high;
        if (!(a < b))
            std::swap(r.low, r.high);
        break;
    }
    case FilterKind::None: r.low = QStringLiteral("giveupFlag"); break;
    }
    m_done = true;
    accept();
}

// Reached by the cancel button, by Esc through QDialog, and from QDialog::closeEvent. The flag is
// written just when nothing has settled the request before.
void FilterConditionDialog::reject()
{
    if (!m_done)
        m_request.low = QStringLiteral("giveupFlag");
    m_done = true;
    QDialog::reject();
}

void FilterConditionDialog::closeEvent(QCloseEvent* event)
{
    // Closed by the window's close button or Alt+F4: the condition stays the selected cell's
    // value, which the request was opened with (an empty cell filters nothing).
    m_done = true;
    // QDialog::closeEvent calls the virtual reject while the dialog is visible. Had m_done not
    // been set by now, reject would mark the request as cancelled.
    QDialog::closeEvent(event);
}

bool FilterConditionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // Enter presses the button that has the focus, and confirms from the text field if the
        // dialog was built that way. Elsewhere, as in the number and date fields, it moves on to
        // the next field. The key is consumed in each case, so QDialog does not act on it as well.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (watched == BtnOK) {
                confirm();
            } else if (watched == BtnCancel) {
                reject();
            } else if (watched == EdtString && m_enterInTextConfirms) {
                confirm();
            } else {
                focusNextChild();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Passes true for enterInTextConfirms, so Enter in the text field confirms at once.
TFrmLookFor_GridEh::TFrmLookFor_GridEh(FilterRequest& request, QWidget* parent)
    : FilterConditionDialog(request, true, parent)
{
    setObjectName(QStringLiteral("FrmLookFor_GridEh"));
    resize(309, 179);
}
