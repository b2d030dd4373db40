#include "bloodbank/crossmatch/MatchGrid.h"

#include <QBrush>
#include <QComboBox>
#include <QPalette>

namespace {

const char* const kFields[][2] = {
    {"XXZXM0", "供血者"},  {"XX0000", "ABO血型"},   {"RHXX00", "RhD血型"},  {"RKSL00", "血量"},
    {"RKDW00", "单位"},    {"XDBH00", "血袋号"},    {"SFXYSY", "是否需要试验"}, {"FJXDXX", "复检ABO血型"},
    {"FJXDRH", "复检RhD血型"}, {"FFID00", "方法一名称"}, {"ZCJG00", "方法一主管"}, {"CCJG00", "方法一次管"},
    {"FFID01", "方法二名称"}, {"ZCJG01", "方法二主管"}, {"CCJG01", "方法二次管"}, {"FFID02", "方法三名称"},
    {"ZCJG02", "方法三主管"}, {"CCJG02", "方法三次管"},
};

bool IsMethod(const QString& f) { return f.startsWith(QLatin1String("FFID")); }
bool IsResult(const QString& f) { return f.startsWith(QLatin1String("ZCJG")) || f.startsWith(QLatin1String("CCJG")); }
bool IsRecheck(const QString& f) { return f == QLatin1String("FJXDXX") || f == QLatin1String("FJXDRH"); }

QString* TextField(MatchRow& r, const QString& f) {
    static const QHash<QString, QString MatchRow::*> map{
        {"FJXDXX", &MatchRow::FJXDXX}, {"FJXDRH", &MatchRow::FJXDRH}, {"ZCJG00", &MatchRow::ZCJG00},
        {"ZCJG01", &MatchRow::ZCJG01}, {"ZCJG02", &MatchRow::ZCJG02}, {"CCJG00", &MatchRow::CCJG00},
        {"CCJG01", &MatchRow::CCJG01}, {"CCJG02", &MatchRow::CCJG02},
    };
    const auto it = map.find(f);
    return it == map.end() ? nullptr : &(r.*(*it));
}

QVariant* MethodField(MatchRow& r, const QString& f) {
    if (f == QLatin1String("FFID00"))
        return &r.FFID00;
    if (f == QLatin1String("FFID01"))
        return &r.FFID01;
    if (f == QLatin1String("FFID02"))
        return &r.FFID02;
    return nullptr;
}

} // namespace

TMatchGridModel::TMatchGridModel(bool withRecheck, QObject* parent) : QAbstractTableModel(parent) {
    for (const auto& f : kFields) {
        const QString field = QString::fromLatin1(f[0]);
        if (!withRecheck && IsRecheck(field))
            continue;
        m_fields << field;
        m_titles << QString::fromUtf8(f[1]);
    }
}

bool TMatchGridModel::isEditableField(const QString& field) const { return IsRecheck(field) || IsMethod(field) || IsResult(field); }

void TMatchGridModel::setMethods(const QList<QPair<QVariant, QString>>& methods) { m_methods = methods; }

QStringList TMatchGridModel::pickList(const QString& field) const {
    if (IsResult(field))
        return m_results;
    if (field == QLatin1String("FJXDXX"))
        return m_groups;
    if (field == QLatin1String("FJXDRH"))
        return {QStringLiteral("阳性"), QStringLiteral("阴性")};
    if (IsMethod(field)) {
        QStringList names;
        for (const auto& m : m_methods)
            names << m.second;
        return names;
    }
    return {};
}

QString TMatchGridModel::methodName(const QVariant& id) const {
    if (id.isNull() || id.toString().isEmpty())
        return {};
    for (const auto& m : m_methods)
        if (m.first.toString() == id.toString())
            return m.second;
    return {};
}

QVariant TMatchGridModel::methodId(const QString& name) const {
    for (const auto& m : m_methods)
        if (m.second == name)
            return m.first;
    return {};
}

void TMatchGridModel::load(const QList<MatchRow>& rows) {
    beginResetModel();
    m_rows = rows;
    m_original = rows;
    m_marks = QList<bool>(rows.size(), false);
    m_open = true;
    endResetModel();
    emit sumChanged(quantitySum());
}

void TMatchGridModel::close() {
    beginResetModel();
    m_rows.clear();
    m_original.clear();
    m_marks.clear();
    m_open = false;
    endResetModel();
    emit sumChanged(0);
}

void TMatchGridModel::cancelChanges() { load(m_original); }

void TMatchGridModel::setRows(const QList<MatchRow>& rows) {
    beginResetModel();
    m_rows = rows;
    m_marks = QList<bool>(rows.size(), false);
    endResetModel();
    emit sumChanged(quantitySum());
}

int TMatchGridModel::appendRow(const MatchRow& row) {
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows << row;
    m_marks << false;
    endInsertRows();
    emit sumChanged(quantitySum());
    return at;
}

void TMatchGridModel::removeRow(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    m_marks.removeAt(row);
    endRemoveRows();
    emit sumChanged(quantitySum());
}

double TMatchGridModel::quantitySum() const {
    double sum = 0;
    for (const MatchRow& r : m_rows)
        sum += r.RKSL00;
    return sum;
}

void TMatchGridModel::setMarks(const QList<bool>& marks) {
    m_marks = marks;
    m_marks.resize(m_rows.size());
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_fields.size()) - 1), {Qt::BackgroundRole});
}

QString TMatchGridModel::textOf(const MatchRow& r, const QString& f) const {
    if (IsMethod(f))
        return methodName(f == QLatin1String("FFID00") ? r.FFID00 : f == QLatin1String("FFID01") ? r.FFID01 : r.FFID02);
    if (f == QLatin1String("RKSL00"))
        return QString::number(r.RKSL00, 'g', 12);
    const QVariantMap values{{"XXZXM0", r.XXZXM0}, {"XX0000", r.XX0000}, {"RHXX00", r.RHXX00},
                             {"RKDW00", r.RKDW00}, {"XDBH00", r.XDBH00}, {"SFXYSY", r.SFXYSY}};
    if (values.contains(f))
        return values.value(f).toString();
    MatchRow copy = r;
    QString* t = TextField(copy, f);
    return t ? *t : QString();
}

int TMatchGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TMatchGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant TMatchGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return textOf(m_rows[index.row()], m_fields[index.column()]);
    if (role == Qt::BackgroundRole && m_marks.value(index.row()))
        return QPalette().brush(QPalette::ToolTipBase);
    return {};
}

bool TMatchGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    const QString f = m_fields[index.column()];
    MatchRow& r = m_rows[index.row()];
    if (QVariant* m = MethodField(r, f))
        *m = value.toString().isEmpty() ? QVariant() : methodId(value.toString());
    else if (QString* t = TextField(r, f))
        *t = value.toString();
    else
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TMatchGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly && isEditableField(m_fields[index.column()]))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TMatchGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_titles.value(section);
    return section + 1;
}

QWidget* TMatchGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* combo = new QComboBox(parent);
    combo->addItem(QString());
    combo->addItems(m_model->pickList(m_model->fields().value(index.column())));
    connect(combo, &QComboBox::activated, this, [this, combo, index](int) {
        emit const_cast<TMatchGridDelegate*>(this)->commitData(combo);
        emit chosen(index, combo->currentText());
    });
    return combo;
}

void TMatchGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    combo->setCurrentIndex(qMax(0, combo->findText(index.data(Qt::EditRole).toString())));
}

void TMatchGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}
