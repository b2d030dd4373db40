#pragma once

#include "controls/SkinInputEdit.h"

#include <QString>

// A lookup edit over the staff (name, number, badge, wubi and pinyin initials), as the
// cross-match and issue windows use it for the cross-matcher, checker and collector.
inline TSkinInputEdit* StaffLookup(const char* name, const QString& filter, int maxWidth) {
    auto* e = new TSkinInputEdit;
    e->setObjectName(QLatin1String(name));
    e->QueryOption.TableName = QStringLiteral("bm_ygbm00");
    e->QueryOption.addField(QStringLiteral("ZWXM00"), QStringLiteral("姓名"), 80, true);
    e->QueryOption.addField(QStringLiteral("YGBH00"), QStringLiteral("编号"), 0, false);
    e->QueryOption.addField(QStringLiteral("XKH000"), QStringLiteral("胸卡号"), 60, true);
    e->QueryOption.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 60, true);
    e->QueryOption.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 60, true);
    e->QueryOption.FilterStr = filter;
    e->QueryOption.InputFieldBM = QStringLiteral("ygbh00");
    e->QueryOption.InputFieldMC = QStringLiteral("zwxm00");
    e->QueryOption.InputFieldPYM = QStringLiteral("pysm00");
    e->QueryOption.InputFieldWBM = QStringLiteral("wbsm00");
    e->setMaximumWidth(maxWidth);
    return e;
}
