#pragma once

#include <QString>
#include <QStringList>

// What a code-lookup edit queries and how it matches: shared by both edit twins and their
// popups. The table and column parts come from code and form layouts only; what the user types
// reaches the statement only as the pattern bound to :BM0000.

// Dialect of the row limit: dvOracle wraps in "Rownum", dvSQL puts a Top clause, dvOther none.
enum TDBTValue { dvOracle, dvSQL, dvOther };
// Kind of dataset the popup uses; both reach the database through the edit's DataBaseName.
enum TDSTValue { dstADO, dstBDE };
// Match direction: 向后 (text begins the value), 前后 (text anywhere), 完全 (characters in order).
enum TPPFXValue { pvXHPP, pvQHPP, pvWQPP };
// Column searched: code, name, pinyin initials, wubi code, or code/pinyin/wubi together.
enum TSRMValue { svBM, svMC, svPYM, svWBM, svALL };

// What to query and show.
struct TQueryOption {
    int RecordNumber = 30;      // most rows a lookup returns
    QString TableName;          // the FROM part (a table or view, or several with aliases)
    int FieldNumber = 0;        // how many quadruples of FieldList are used
    // Quadruples, one line each: column expression, title, width in pixels, "是" when shown.
    QStringList FieldList;
    QString FilterStr;          // extra condition ANDed to the lookup
    QString MemoFieldName;      // long-text column shown under the grid
    bool DisplayMemo = false;
    QString ColorFieldName;     // column whose value is the row's font colour
    bool ShowAllFields = false; // of the code/pinyin/wubi columns only the searched one stays visible
    QString InputFieldBM, InputFieldMC, InputFieldPYM, InputFieldWBM;

    // Appends one quadruple and counts it in FieldNumber.
    void addField(const QString& expression, const QString& title, int width, bool shown) {
        FieldList << expression << title << QString::number(width) << (shown ? QStringLiteral("是") : QStringLiteral("否"));
        ++FieldNumber;
    }
};

// The two orderings: the skinned popup's (also every Enter lookup's) and the plain popup's.
enum class LookupOrdering { Skinned, Plain };

// A built lookup statement.
struct LookupStatement {
    QString sql;     // the statement in the edit's dialect, as sent to that server
    QString body;    // the same without its row limit
    int limit = 0;   // the row limit that sql carries (0: none)
    QString pattern; // the LIKE pattern bound to every :BM0000
    bool isEmpty() const { return sql.isEmpty(); }
};

// "%" then each character followed by "%": abc gives %a%b%c%.
QString MakeEveryCharPattern(const QString& text);
// True when every character is 0-9, also for an empty text.
bool IsAllDigits(const QString& text);
// The part after the first ".", or the whole name when it has none.
QString FieldAfterDot(const QString& name);

// The column that InputFieldIndex searches (svALL searches by the pinyin column first).
QString LookupInputColumn(const TQueryOption& option, TSRMValue field);

// Builds the lookup statement for the typed text (trimmed and lower-cased here). Pure: the
// result depends only on its arguments.
LookupStatement BuildLookupSQL(const TQueryOption& option, TSRMValue field, TPPFXValue ppfx, TDBTValue dbType,
                               const QString& orderField, const QString& typedText, LookupOrdering ordering);
