/*
 * Feeds a grid with the bags matched to one request, translates between stored values and what the
 * user picks, and writes the edits back. Rows come in through load() or appendRow(), changes stay
 * in the HeldEditsModel base, and save() hands them to SaveCrossMatch as a callback. The delegate
 * takes its drop-down entries from pickList(), so the lists have to be filled before editing;
 * until the methods are loaded, method cells show blank. The field table at the top drives column
 * order, titles and the select list alike.
 */
#include "bloodbank/crossmatch/MatchGrid.h"

#include "bloodbank/crossmatch/CrossMatchData.h"

#include <QComboBox>
#include <QPalette>
#include <QTableView>

namespace {

// The position in this table is the column index in the grid: XXZXM0 is column 0 and RKSL00 column
// 3. Reordering entries moves the columns in every view on the model.
const char* const kGridFields[][2] = {
    {"XXZXM0", "供血者"},  {"XX0000", "ABO血型"},   {"RHXX00", "RhD血型"},  {"RKSL00", "血量"},
    {"RKDW00", "单位"},    {"XDBH00", "血袋号"},    {"SFXYSY", "是否需要试验"}, {"FJXDXX", "复检ABO血型"},
    {"FJXDRH", "复检RhD血型"}, {"FFID00", "方法一名称"}, {"ZCJG00", "方法一主管"}, {"CCJG00", "方法一次管"},
    {"FFID01", "方法二名称"}, {"ZCJG01", "方法二主管"}, {"CCJG01", "方法二次管"}, {"FFID02", "方法三名称"},
    {"ZCJG02", "方法三主管"}, {"CCJG02", "方法三次管"},
};
// Read with the grid's fields, not shown.
const char* const kHiddenFields[] = {"SQDH00", "JCPXZT"};

bool IsMethod(const QString& f) { return f.startsWith(QLatin1String("FFID")); }
bool IsResult(const QString& f) { return f.startsWith(QLatin1String("ZCJG")) || f.startsWith(QLatin1String("CCJG")); }
bool IsRecheck(const QString& f) { return f == QLatin1String("FJXDXX") || f == QLatin1String("FJXDRH"); }

// The hidden fields go last so that they do not shift the indexes of the shown ones. load() joins
// the same list into its select.
QStringList AllColumns() {
    QStringList columns = TMatchGridModel::fields();
    for (const char* f : kHiddenFields)
        columns << QLatin1String(f);
    return columns;
}

} // namespace

TMatchGridModel::TMatchGridModel(QObject* parent) : HeldEditsModel(parent) {
    Table table;
    table.name = QStringLiteral("XK_JCPXBG");
    table.keyColumns = QStringList{QStringLiteral("SQDH00"), QStringLiteral("XDBH00")};
    table.insertColumns = QStringList{QStringLiteral("SQDH00"), QStringLiteral("XDBH00"), QStringLiteral("JCPXZT"),
                                      QStringLiteral("FFID00"), QStringLiteral("FFID01"), QStringLiteral("FFID02"),
                                      QStringLiteral("ZCJG00"), QStringLiteral("ZCJG01"), QStringLiteral("ZCJG02"),
                                      QStringLiteral("CCJG00"), QStringLiteral("CCJG01"), QStringLiteral("CCJG02"),
                                      QStringLiteral("FJXDXX"), QStringLiteral("FJXDRH")};
    // Skipping the first two entries leaves out the key columns SQDH00 and XDBH00, so an update
    // touches the other twelve and not the key. Keep those two at the front of insertColumns.
    table.updateColumns = table.insertColumns.mid(2);
    setTable(table);
    setColumns(AllColumns());
    for (const auto& f : kGridFields)
        setColumnTitle(QLatin1String(f[0]), QString::fromUtf8(f[1]));
    for (const QString& c : columnNames())
        setColumnReadOnly(c, !isEditableField(c));
    setReadOnly(true);
    // The sum is worked out afresh on each of these four signals rather than adjusted, so it
    // cannot drift from the rows. A change of scan marks also arrives as dataChanged and emits the
    // same sum again.
    const auto sum = [this] { emit sumChanged(quantitySum()); };
    connect(this, &QAbstractItemModel::modelReset, this, sum);
    connect(this, &QAbstractItemModel::rowsInserted, this, sum);
    connect(this, &QAbstractItemModel::rowsRemoved, this, sum);
    connect(this, &QAbstractItemModel::dataChanged, this, sum);
}

const QStringList& TMatchGridModel::fields() {
    static const QStringList fields = [] {
        QStringList f;
        for (const auto& field : kGridFields)
            f << QLatin1String(field[0]);
        return f;
    }();
    return fields;
}

bool TMatchGridModel::isGridField(const QString& field) { return fields().contains(field); }

bool TMatchGridModel::isEditableField(const QString& field) { return IsRecheck(field) || IsMethod(field) || IsResult(field); }

// Takes effect on the columns the view has at the time, so call it after the model is set on the
// grid.
void TMatchGridModel::showColumns(QTableView* grid, bool withRecheck) const {
    for (int c = 0; c < columnCount(); ++c) {
        const QString field = columnNames().value(c);
        grid->setColumnHidden(c, !isGridField(field) || (!withRecheck && IsRecheck(field)));
    }
}

// Clears and refills the result and method lists, so a second call does not double the entries.
// The re-check groups are not read here; they come from setRecheckGroups().
void TMatchGridModel::loadPickLists(db::Connection& connection) {
    m_results.clear();
    for (const QVariantMap& r : connection.rows(QStringLiteral(
             "select * from bm_tyzd00 where zdmc00='交叉配血试验结果' and yxbz00='1' ")))
        m_results << r.value(QStringLiteral("MC0000")).toString();
    m_methods.clear();
    for (const QVariantMap& m : connection.rows(QStringLiteral("select PXFFID,PXFFMC from VW_XK_PXFFBM order by PXFFID")))
        m_methods << qMakePair(m.value(QStringLiteral("PXFFID")), m.value(QStringLiteral("PXFFMC")).toString());
}

// The entries offered for one column. Fields outside the three editable kinds get an empty list.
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

// Compares the numbers as text, so an id held as the integer 3 and one held as "3" match the same
// method. An unknown id gives an empty name.
QString TMatchGridModel::methodName(const QVariant& id) const {
    if (id.isNull() || id.toString().isEmpty())
        return {};
    for (const auto& m : m_methods)
        if (m.first.toString() == id.toString())
            return m.second;
    return {};
}

// The way back from methodName(). If two methods share a name, the first in PXFFID order after
// loadPickLists() is taken; an unknown name gives a null value.
QVariant TMatchGridModel::methodId(const QString& name) const {
    for (const auto& m : m_methods)
        if (m.second == name)
            return m.first;
    return {};
}

void TMatchGridModel::load(db::Connection& connection, const QString& requestNo) {
    // Marks go by row position, so they mean nothing once another set of rows is loaded.
    m_marks.clear();
    m_open = true;
    HeldEditsModel::load(connection,
                         QStringLiteral("SELECT %1 FROM VW_XK_JCPXBG WHERE SQDH00 = :SQDH00 ORDER BY XDBH00")
                             .arg(AllColumns().join(QStringLiteral(", "))),
                         {{QStringLiteral("SQDH00"), requestNo}});
}

void TMatchGridModel::close() {
    m_marks.clear();
    m_open = false;
    clear();
}

MatchRow TMatchGridModel::row(int row) const {
    QVariantMap values;
    for (const QString& c : columnNames())
        values.insert(c, value(row, c));
    return MatchRowFromValues(values);
}

QList<MatchRow> TMatchGridModel::rows() const {
    QList<MatchRow> rows;
    for (int i = 0; i < rowCount(); ++i)
        rows << row(i);
    return rows;
}

// Takes over the base's new row and fills it field by field. A column that MatchRowValues does not
// supply is set to a null value.
int TMatchGridModel::appendRow(const MatchRow& row) {
    const int at = HeldEditsModel::appendRow();
    const QVariantMap values = MatchRowValues(row);
    for (const QString& c : columnNames())
        setValue(at, c, values.value(c));
    return at;
}

double TMatchGridModel::quantitySum() const {
    double sum = 0;
    for (int i = 0; i < rowCount(); ++i)
        sum += value(i, QStringLiteral("RKSL00")).toDouble();
    return sum;
}

// The states have to change before SaveCrossMatch runs, because apply() writes the rows as they
// are held. Only rows in state "1" are changed and remembered: with states "1", "2", "1" the list
// is 0 and 2, and after a failure just those two return to "1" while the middle row keeps its "2".
void TMatchGridModel::save(db::Connection& connection, const QString& requestNo, const CrossMatchSignoff& signoff) {
    QList<int> marked;
    for (int i = 0; i < rowCount(); ++i) {
        if (value(i, QStringLiteral("JCPXZT")).toString() == QLatin1String("1")) {
            setValue(i, QStringLiteral("JCPXZT"), QStringLiteral("2"));
            setValue(i, QStringLiteral("SFXYSY"), MatchStateText(QStringLiteral("2")));
            marked << i;
        }
    }
    try {
        SaveCrossMatch(connection, requestNo, [this](db::Connection& c) { apply(c); }, signoff);
    } catch (...) {
        for (int i : marked) {
            setValue(i, QStringLiteral("JCPXZT"), QStringLiteral("1"));
            setValue(i, QStringLiteral("SFXYSY"), MatchStateText(QStringLiteral("1")));
        }
        throw;
    }
    // Reached only when the save went through; after an error the edits are still held and can be
    // saved again.
    acceptChanges();
}

void TMatchGridModel::setMarks(const QList<bool>& marks) {
    m_marks = marks;
    // Fits the list to the rows: missing marks become false, surplus ones are dropped.
    m_marks.resize(rowCount());
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QVariant TMatchGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QString field = columnNames().value(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // The name is given for the edit role too, because setEditorData() looks up the combo
        // entry by that text.
        if (IsMethod(field))
            return methodName(value(index.row(), field));
        // Twelve significant digits without trailing zeros: 200.0 shows as "200" and 1.50 as
        // "1.5". An empty quantity shows as "0".
        if (field == QLatin1String("RKSL00"))
            return QString::number(value(index.row(), field).toDouble(), 'g', 12);
    }
    if (role == Qt::BackgroundRole)
        return m_marks.value(index.row()) ? QVariant(QPalette().brush(QPalette::ToolTipBase)) : QVariant();
    return HeldEditsModel::data(index, role);
}

// Reverses the translation in data(): the chosen method name is stored as its id, and an empty
// choice as null. Other columns are stored as text.
bool TMatchGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const QString field = columnNames().value(index.column());
    if (role == Qt::EditRole && IsMethod(field))
        return HeldEditsModel::setData(index, value.toString().isEmpty() ? QVariant() : methodId(value.toString()), role);
    return HeldEditsModel::setData(index, value.toString(), role);
}

// The blank first entry lets the user clear a value. The activated signal comes only from a user's
// choice, so filling the combo in setEditorData() commits nothing. The commit goes first so that
// the model already holds the value when chosen() is received; the cast is needed because
// commitData() is a non-const signal.
QWidget* TMatchGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* combo = new QComboBox(parent);
    combo->addItem(QString());
    combo->addItems(m_model->pickList(m_model->columnNames().value(index.column())));
    connect(combo, &QComboBox::activated, this, [this, combo, index](int) {
        emit const_cast<TMatchGridDelegate*>(this)->commitData(combo);
        emit chosen(index, combo->currentText());
    });
    return combo;
}

void TMatchGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    // findText() returns -1 for a text that is not in the list, which qMax turns into the blank
    // entry 0.
    combo->setCurrentIndex(qMax(0, combo->findText(index.data(Qt::EditRole).toString())));
}

void TMatchGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}
