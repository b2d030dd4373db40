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
