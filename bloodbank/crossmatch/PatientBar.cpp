/*
 * Lets the user identify a patient by number and class, and shows that patient's particulars in
 * fields that cannot be edited. ReadPatient() only queries and ShowPatient() only displays, so the
 * caller decides in between whether to take the patient over. The class combo steers both the
 * label of the number and the query's condition.
 */
#include "bloodbank/crossmatch/PatientBar.h"

#include "app/DataModule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Without a focus policy the field is passed over by Tab and by clicks, so the keyboard stays with
// the number edit and the combo.
QLineEdit* ReadOnlyField(const char* name, int width) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(width);
    return e;
}

} // namespace

TPatientBar::TPatientBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    LabZYH = new QLabel(QStringLiteral("住院号："));
    sEdtZYH = new QLineEdit;
    sEdtZYH->setObjectName(QStringLiteral("sEdtZYH"));
    sEdtZYH->setMaximumWidth(120);
    CobMZ = new QComboBox;
    CobMZ->setObjectName(QStringLiteral("CobMZ"));
    CobMZ->addItems({QString(), QStringLiteral("住院"), QStringLiteral("门诊")});
    bsCX = new QPushButton(QStringLiteral("..."));
    bsCX->setObjectName(QStringLiteral("bsCX"));
    bsCX->setMaximumWidth(30);
    // A click on the picker leaves the focus where it was.
    bsCX->setFocusPolicy(Qt::NoFocus);
    m_name = ReadOnlyField("sEdtXM", 110);
    m_sex = ReadOnlyField("sEdtXB", 40);
    m_age = ReadOnlyField("sEdtNL", 60);
    m_abo = ReadOnlyField("sEdtZDXX", 50);
    m_reverse = ReadOnlyField("sEdtFDXX", 50);
    m_rh = ReadOnlyField("sEdtRHXX", 60);
    row->addWidget(LabZYH);
    row->addWidget(sEdtZYH);
    row->addWidget(CobMZ);
    row->addWidget(bsCX);
    row->addWidget(new QLabel(QStringLiteral("姓名：")));
    row->addWidget(m_name);
    row->addWidget(new QLabel(QStringLiteral("性别：")));
    row->addWidget(m_sex);
    row->addWidget(new QLabel(QStringLiteral("年龄：")));
    row->addWidget(m_age);
    row->addWidget(new QLabel(QStringLiteral("ABO正定型：")));
    row->addWidget(m_abo);
    row->addWidget(new QLabel(QStringLiteral("ABO反定型：")));
    row->addWidget(m_reverse);
    row->addWidget(new QLabel(QStringLiteral("Rh(D)：")));
    row->addWidget(m_rh);
    row->addStretch();
    // Only "门诊" switches the label to the outpatient number; the blank class is labelled like
    // "住院".
    connect(CobMZ, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        LabZYH->setText(text == QStringLiteral("门诊") ? QStringLiteral("门诊号：") : QStringLiteral("住院号："));
    });
}

QVariantMap TPatientBar::ReadPatient() const {
    QString sql = QStringLiteral("SELECT * FROM VW_BM_XKBRXX_mzzy WHERE ZYH000 = :ZYH000");
    db::Params p{{QStringLiteral("ZYH000"), sEdtZYH->text().trimmed()}};
    // Index 0 is the blank entry and means either class, so the condition is added only from index
    // 1 on. The combo's texts are bound as they stand and therefore have to equal the values of
    // MZZYBZ.
    if (CobMZ->currentIndex() > 0) {
        sql += QStringLiteral(" AND MZZYBZ = :MZZYBZ");
        p.insert(QStringLiteral("MZZYBZ"), CobMZ->currentText());
    }
    // value(0) on an empty result gives an empty map, which is how callers see that there is no
    // such patient.
    return HisDB().rows(HisDB().limitRows(sql, 1), p).value(0);
}

// A key missing from the map gives an empty text, so no field keeps a value of the patient shown
// before. ClearPatient() relies on this by passing an empty map.
void TPatientBar::ShowPatient(const QVariantMap& p) {
    m_name->setText(p.value(QStringLiteral("XM0000")).toString());
    m_sex->setText(p.value(QStringLiteral("XB0000")).toString());
    m_age->setText(p.value(QStringLiteral("NL0000")).toString());
    m_abo->setText(p.value(QStringLiteral("ZDXX00")).toString());
    m_reverse->setText(p.value(QStringLiteral("FDXX00")).toString());
    m_rh->setText(p.value(QStringLiteral("RHXX00")).toString());
}

void TPatientBar::ClearPatient() { ShowPatient({}); }

// The indexes follow the order in which the constructor adds the entries; changing that order
// means changing them here. Setting the index also updates the number's label.
void TPatientBar::SetPatientClass(const QString& patientClass) {
    if (patientClass == QStringLiteral("住院"))
        CobMZ->setCurrentIndex(1);
    else if (patientClass == QStringLiteral("门诊"))
        CobMZ->setCurrentIndex(2);
}
