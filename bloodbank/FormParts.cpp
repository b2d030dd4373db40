/*
 * Builds tool-bar strips and their buttons, and loads combos from a query. The layout returned for
 * a strip can be passed on as the target of each button, and every button made here has its
 * minimum width set from its caption as it is created.
 */
#include "bloodbank/FormParts.h"

#include "app/DataModule.h"
#include "controls/ExpandComboBox.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption, QBoxLayout* into) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    ShrinksToCaption(b);
    if (into)
        into->addWidget(b);
    return b;
}

void ShrinksToCaption(QPushButton* button) {
    QString shown = button->text();
    // A doubled ampersand is parked as \x01 while the single mnemonic marks are removed, then
    // comes back as one: "A&&B(&C)" is measured as "A&B(C)".
    shown.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = shown;
    // The style's least width for a captioned button is left out: its frame and margins stay.
    const int frame = 2 * (button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
                           button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button));
    // Worked out once from the present caption and font, so a button whose text changes later
    // needs another call.
    button->setMinimumWidth(qMin(button->sizeHint().width(), button->fontMetrics().horizontalAdvance(shown) + frame));
}

QHBoxLayout* NamedToolBar(QWidget* parent, QBoxLayout* root, const char* name) {
    auto* toolBar = new QWidget(parent);
    toolBar->setObjectName(QString::fromLatin1(name));
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    root->addWidget(toolBar);
    return bar;
}

void FillComboWithTexts(TExpandComboBox* combo, const QString& select) {
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->Values.clear();
    QSqlQuery q = HisDB().exec(select);
    while (q.next()) {
        combo->addItem(q.value(0).toString());
        combo->Values << q.value(0).toString();
    }
    // Adding the first item to an empty combo makes it current, so the choice is cleared after
    // filling.
    combo->setCurrentIndex(-1);
}
