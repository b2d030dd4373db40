/*
 * Turns a lookup edit's settings and the typed text into one select statement and the LIKE pattern
 * that belongs to it. BuildLookupSQL puts together select list, table, condition and order, and
 * last adds the row limit in the form the dialect needs. The other functions are text helpers for
 * it and for the popup. The order of the selected columns matters beyond the SQL: the popup and
 * the edit read the result by position.
 */
#include "controls/LookupTypes.h"

QString MakeEveryCharPattern(const QString& text)
{
    // Characters, not UTF-16 units: a character outside the basic plane counts as one.
    QString pattern = QStringLiteral("%");
    for (int i = 0; i < text.size(); ++i) {
        pattern += text[i];
        // A surrogate pair is copied whole, since a % between its halves would break the
        // character. The size check covers a high surrogate that ends the text. An empty text
        // gives a lone %.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            pattern += text[++i];
        pattern += QLatin1Char('%');
    }
    return pattern;
}

bool IsAllDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString FieldAfterDot(const QString& name)
{
    // Only the first dot counts: a.b.c gives b.c.
    const int dot = int(name.indexOf(QLatin1Char('.')));
    return dot < 0 ? name : name.mid(dot + 1);
}

QString LookupInputColumn(const TQueryOption& option, TSRMValue field)
{
    switch (field) {
    case svBM: return option.InputFieldBM;
    case svMC: return option.InputFieldMC;
    case svWBM: return option.InputFieldWBM;
    case svPYM:
    case svALL: break;
    }
    return option.InputFieldPYM;
}

LookupStatement BuildLookupSQL(const TQueryOption& option, TSRMValue field, TPPFXValue ppfx, TDBTValue dbType,
                               const QString& orderField, const QString& typedText, LookupOrdering ordering)
{
    LookupStatement st;
    const int n = option.RecordNumber;
    const QString rows = QString::number(n);

    QStringList columns;
    // The first entry of each quadruple is the column. The second bound stops at the end of the
    // list when FieldNumber claims more: 3 with 8 entries gives two columns.
    for (int i = 0; i < option.FieldNumber && i * 4 < option.FieldList.size(); ++i)
        columns << option.FieldList[i * 4];
    QString select = columns.join(QLatin1Char(','));
    // Memo comes after the listed columns and colour after memo. The popup finds both by counting
    // from the end, so this order must stay.
    if (option.DisplayMemo && !option.MemoFieldName.isEmpty())
        select += QLatin1Char(',') + option.MemoFieldName;
    if (!option.ColorFieldName.isEmpty())
        select += QLatin1Char(',') + option.ColorFieldName;

    const QString c = LookupInputColumn(option, field);
    const QString x = typedText.trimmed().toLower();
    const QString k = option.InputFieldBM;
    // Digits typed while another column is searched are also looked up in the code column. An
    // empty text counts as digits here.
    const bool withCode = IsAllDigits(x) && k != c;
    // Codes and initials are found whatever case the dictionary holds them in: typed letters are
    // compared with the column's lower-case text (each large dictionary has an index on it). A
    // name is compared as it stands, and so is any column when the text has no letters with case.
    const bool cased = x != x.toUpper();
    const auto caseless = [cased](const QString& column) {
        return cased ? QStringLiteral("LOWER(") + column + QLatin1Char(')') : column;
    };
    const QString cWhere = field == svMC ? c : caseless(c);

    // Kept apart from head so that body can be built without the Top clause.
    const QString plainHead = QStringLiteral("select ") + select + QStringLiteral(" from ") + option.TableName;
    const QString head = dbType == dvSQL
                             ? QStringLiteral("select Top ") + rows + QLatin1Char(' ') + select + QStringLiteral(" from ") +
                                   option.TableName
                             : plainHead;

    // For ab the three patterns are ab%, %ab% and %a%b%. A % that the user typed stays in the text
    // and works as a wildcard too.
    switch (ppfx) {
    case pvXHPP: st.pattern = x + QLatin1Char('%'); break;
    case pvQHPP: st.pattern = QLatin1Char('%') + x + QLatin1Char('%'); break;
    case pvWQPP: st.pattern = MakeEveryCharPattern(x); break;
    }

    QString where;
    // The alternatives stand in parentheses because "and" binds tighter than "or"; without them
    // the filter below would restrict only the last one.
    if (field == svALL) {
        where = QStringLiteral(" where (") + caseless(option.InputFieldBM) + QStringLiteral(" like :BM0000 or ") +
                caseless(option.InputFieldPYM) + QStringLiteral(" like :BM0000 or ") + caseless(option.InputFieldWBM) +
                QStringLiteral(" like :BM0000 )");
    } else {
        where = QStringLiteral(" where (") + cWhere + QStringLiteral(" Like :BM0000");
        if (withCode)
            where += QStringLiteral(" or ") + k + QStringLiteral(" Like :BM0000");
        where += QLatin1Char(')');
    }
    // The filter gets its own parentheses, so an "or" inside it cannot widen the lookup.
    if (!option.FilterStr.trimmed().isEmpty())
        where += QStringLiteral(" and( ") + option.FilterStr + QStringLiteral(" ) ");

    QString order;
    bool wrap = false;      // "Select * from (...) where Rownum<=N"
    bool andRownum = false; // " and Rownum<=N" appended
    // With order field S, code column B, searched column M and digits typed, the clause is "Order
    // By S,B,M"; with letters typed, B drops out.
    if (ordering == LookupOrdering::Skinned) {
        order = QStringLiteral(" Order By ");
        if (!orderField.isEmpty())
            order += orderField + QLatin1Char(',');
        if (withCode)
            order += k + QLatin1Char(',');
        order += c;
        wrap = true;
    } else if (!orderField.isEmpty() && ppfx != pvXHPP) {
        order = QStringLiteral("order by ") + orderField;
        wrap = true;
    } else if (!orderField.isEmpty()) {
        order = QStringLiteral(" order by ") + orderField;
        if (withCode)
            order += QLatin1Char(',') + k;
        order += QLatin1Char(',') + c;
        wrap = true;
    } else if (ppfx == pvXHPP) {
        order = QStringLiteral(" order by ");
        if (withCode)
            order += k + QLatin1Char(',');
        order += c;
        wrap = true;
    } else {
        // Without an ordering the limit can simply join the where clause.
        andRownum = true;
    }

    st.body = plainHead + where + order;
    const QString statement = head + where + order;
    // Oracle numbers rows before it sorts them, so a sorted statement has to be wrapped: the limit
    // then keeps the first rows of the sorted list and not a sorted handful of arbitrary ones.
    if (dbType == dvOracle && wrap) {
        st.sql = QStringLiteral("Select * from (") + statement + QStringLiteral(") where Rownum<=") + rows;
        st.limit = n;
    } else if (dbType == dvOracle && andRownum) {
        st.sql = statement + QStringLiteral(" and Rownum<=") + rows;
        st.limit = n;
    } else {
        st.sql = statement;
        // dvOther carries no limit in its text, which the 0 reports to the caller.
        st.limit = dbType == dvSQL ? n : 0;
    }
    return st;
}
