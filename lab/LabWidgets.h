#pragma once

#include <QBoxLayout>
#include <QPushButton>
#include <QString>
#include <utility>

namespace lab {

// The "确定" and "取消" buttons of a lab panel or dialog, named as its form names them, added
// to the end of a row.
inline std::pair<QPushButton*, QPushButton*> AddOkCancel(QBoxLayout* row, QWidget* parent, const char* okName,
                                                         const char* cancelName) {
    auto* ok = new QPushButton(QStringLiteral("确定"), parent);
    ok->setObjectName(QString::fromLatin1(okName));
    auto* cancel = new QPushButton(QStringLiteral("取消"), parent);
    cancel->setObjectName(QString::fromLatin1(cancelName));
    row->addWidget(ok);
    row->addWidget(cancel);
    return {ok, cancel};
}

} // namespace lab
