#include "bloodbank/FormParts.h"

#include "app/DataModule.h"
#include "controls/ExpandComboBox.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption, QBoxLayout* into) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    if (into)
        into->addWidget(b);
    return b;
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
    combo->setCurrentIndex(-1);
}
