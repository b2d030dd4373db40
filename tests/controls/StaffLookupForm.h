#pragma once

#include "controls/SkinInputEdit.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

// The staff lookup as windows put it on their forms: a lookup on bm_ygbm00 showing name, badge
// number, wubi and pinyin codes, searching code, name, pinyin and wubi columns.
inline void SetUpStaffLookup(TLookupEdit& edit)
{
    TQueryOption& q = edit.QueryOption;
    q.TableName = QStringLiteral("bm_ygbm00");
    q.addField(QStringLiteral("ZWXM00"), QStringLiteral("姓名"), 80, true);
    q.addField(QStringLiteral("YGBH00"), QStringLiteral("编号"), 100, false);
    q.addField(QStringLiteral("XKH000"), QStringLiteral("胸卡号"), 60, true);
    q.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 80, true);
    q.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 80, true);
    q.FilterStr = QStringLiteral("ygbh00<>0");
    q.InputFieldBM = QStringLiteral("ygbh00");
    q.InputFieldMC = QStringLiteral("zwxm00");
    q.InputFieldPYM = QStringLiteral("pysm00");
    q.InputFieldWBM = QStringLiteral("wbsm00");
    edit.DispWinWidth = 460;
    edit.DataBaseName = QStringLiteral("His_DB");
}

// A small form: the staff lookup, then a plain field that Enter moves to.
template <class Edit>
class StaffLookupForm : public QWidget {
public:
    StaffLookupForm()
    {
        setObjectName(QStringLiteral("frmStaffLookup"));
        lookup = new Edit(this);
        lookup->setObjectName(QStringLiteral("sEdtYGBH"));
        SetUpStaffLookup(*lookup);
        lookup->InputFieldIndex = svPYM;
        next = new QLineEdit(this);
        next->setObjectName(QStringLiteral("EdtNext"));
        auto* box = new QVBoxLayout(this);
        box->addWidget(lookup);
        box->addWidget(next);
        box->addStretch();
        resize(300, 120);
        QObject::connect(lookup, &QLineEdit::returnPressed, next, [this] {
            ++enters;
            next->setFocus();
        });
    }
    Edit* lookup = nullptr;
    QLineEdit* next = nullptr;
    int enters = 0; // Enters that reached the form through the lookup
};
