/*
 * Reads a print template from its tables, asks for its parameters, opens its data and works out
 * the text of labels, edits, grid cells and totals. Load runs LoadTables, which keeps the raw
 * rows, and then Prepare, which builds the elements from them and fills Master and GridData. The
 * value methods read the current row of those two sets, so the caller must place Current before
 * asking for a cell. A field can be a system value, a column, an expression with one operator or
 * the number of an extra value. Expressions compute with Decimal, and grid totals have a similar
 * evaluator of their own.
 */
#include "reports/PrintTemplate.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerClock.h"
#include "platform/db/SqlText.h"
#include "platform/db/StatementGuard.h"
#include "reports/UnitTpl_ParamValue.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QHash>
#include <cmath>

Q_LOGGING_CATEGORY(lcTemplate, "xk.reports.template")

namespace {

// One asker serves the whole program. It is a local static so that it exists at the first use,
// whatever the order in which other globals are set up.
TemplateParamsAsker& paramsAsker() {
    static TemplateParamsAsker asker;
    return asker;
}

// A column that is not in the row gives the same empty string as a NULL, so tables without an
// optional column can still be read.
QString str(const QVariantMap& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toString();
}

int num(const QVariantMap& row, const char* column, int fallback = 0) {
    const QVariant v = row.value(QString::fromLatin1(column));
    // NULL, a missing column and unreadable text all give the fallback. Fractions are rounded
    // down: "12.7" gives 12 and "-0.5" gives -1.
    if (v.isNull())
        return fallback;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? int(std::floor(d)) : fallback;
}

// Alignment codes are read as integers from text; not a number: 0.
int code(const QVariantMap& row, const char* column) {
    // Stricter than num(): "2.0" is 0 here, while num() reads it as 2.
    bool ok = false;
    const int v = str(row, column).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// "1" is the one text that means true, so NULL or a missing column switches the property off.
bool flag(const QVariantMap& row, const char* column) {
    return str(row, column).trimmed() == QLatin1String("1");
}

TxxFont font(const QVariantMap& row, const char* name, const char* size, const char* style, const char* color) {
    TxxFont f;
    // A blank name leaves the default of TxxFont in place, and the size falls back to 9 when it is
    // missing or unreadable.
    const QString n = str(row, name).trimmed();
    if (!n.isEmpty())
        f.Name = n;
    f.Size = num(row, size, 9);
    f.Style = str(row, style);
    f.Color = num(row, color, 0);
    return f;
}

// Cuts trailing blanks, as padded columns have them, but keeps leading ones, which may be wanted
// as indentation. A text of blanks alone becomes empty.
QString trimRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// A text read as a decimal number after trimming.
std::optional<Decimal> numberOf(const QString& text) { return Decimal::parse(text.trimmed()); }

Decimal round2(const Decimal& d) { return d.roundedHalfEven(2); }

// Without an operator the whole expression is the one part; splitting at an empty separator would
// cut it into single characters.
QStringList splitParts(const QString& expression, const QString& op) {
    return op.isEmpty() ? QStringList{expression} : expression.split(op);
}


// Parameter names may be Chinese ("品种"), which the database drivers do not take as
// placeholder names: such placeholders are renamed for the run (outside quoted texts and
// comments), with their values bound under the new names.
QString asciiPlaceholders(const QString& sql, QVariantMap& binds) {
    QString out;
    QHash<QString, QString> renamed;
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        const QChar c = sql[i];
        // Quoted text is copied unchanged, so a colon inside it is not taken for a placeholder. A
        // doubled quote reads as the end of one text and the start of the next, which gives the
        // same copy. qMin covers a quote that is not closed.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && sql[j] != c)
                ++j;
            out += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        // Copies a line comment up to its line break; the break itself is copied by the next turn
        // of the loop.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = i;
            while (j < n && sql[j] != QLatin1Char('\n'))
                ++j;
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        // A placeholder needs a letter or underscore after the colon, so ":1" stays as it is. The
        // look at the character before keeps the second colon of "::" from starting one.
        if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_')) &&
            (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$') ||
                             sql[j] == QLatin1Char('#')))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            bool ascii = true;
            for (QChar ch : name)
                ascii = ascii && ch.unicode() < 128;
            if (ascii) {
                out += QLatin1Char(':') + name;
            } else {
                // The same spelling gets the same alias wherever it stands: the first renamed name
                // becomes XKP1, the next new one XKP2. The statement and the bound values thus
                // stay in step.
                QString alias = renamed.value(name);
                if (alias.isEmpty()) {
                    alias = QStringLiteral("XKP%1").arg(renamed.size() + 1);
                    renamed.insert(name, alias);
                    for (auto it = binds.constBegin(); it != binds.constEnd(); ++it)
                        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                            // The loop must end right after this insertion, because it changes the
                            // map being walked. The entry under the old name stays in the map.
                            binds.insert(alias, it.value());
                            break;
                        }
                }
                out += QLatin1Char(':') + alias;
            }
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace

QString TxxGridCol::totalValue(bool grand) const {
    // DataType picks what is shown: 1 the number of rows counted, 2 the sum, another value the
    // fixed text that loadGrid took from the column's data name.
    const TxxTotals& t = grand ? GrandTotal : PageTotal;
    switch (DataType) {
    case 1:
        return QString::number(t.Count);
    case 2:
        return t.Sum.toString();
    default:
        return t.Text;
    }
}

int TemplateData::columnIndex(const QString& name) const {
    // The search is done in upper case, so Columns must hold upper-case names. A blank or unknown
    // name gives -1, which text() accepts and answers with an empty string.
    const QString key = name.trimmed().toUpper();
    if (key.isEmpty())
        return -1;
    return int(Columns.indexOf(key));
}

QString TemplateData::text(int column) const {
    if (eof() || column < 0 || column >= Columns.size())
        return {};
    const QVariant& v = Rows.at(Current).at(column);
    if (v.isNull())
        return {};
    // A double is written through Decimal, so that cell text and calculated results share one
    // number format. When no Decimal can be made of it, QVariant's own text is used.
    if (v.typeId() == QMetaType::Double) {
        if (auto d = Decimal::fromVariant(v))
            return d->toString();
    }
    return v.toString();
}

QString ExpressionOperator(const QString& expression) {
    // The order of this list decides, not the position in the text: "A-B+C" is split at "+" into
    // "A-B" and "C". An expression therefore works with one kind of operator, and "||" is found
    // just when none of the others occurs.
    for (const char* op : {"+", "-", "*", "/", "||"})
        if (expression.contains(QLatin1String(op)))
            return QString::fromLatin1(op);
    return {};
}

bool IsSystemValueName(const QString& name) {
    // Asks for at least one character after the prefix, so "XT_" alone is treated as an ordinary
    // field name.
    if (name.size() < 4)
        return false;
    const QString prefix = name.left(3).toUpper();
    return prefix == QLatin1String("XT_") || prefix == QLatin1String("CS_") || prefix == QLatin1String("DY_");
}

// Takes effect for every template prepared afterwards. Setting an empty function brings
// ShowTemplateParams back.
void TPrintTemplate::SetParamsAsker(TemplateParamsAsker asker) { paramsAsker() = std::move(asker); }

TPrintTemplate::TPrintTemplate() = default;

TPrintTemplate::~TPrintTemplate() { clearElements(); }

void TPrintTemplate::clearElements() {
    Labels.clear();
    Lines.clear();
    Edits.clear();
    Dates.clear();
    Grids.clear();
}

db::Connection* TPrintTemplate::connection() const {
    // Looked up at each use and not stored, so a connection opened or replaced after the template
    // was made is found; callers must test for nullptr.
    return db::Connection::find(QStringLiteral("His_DB"));
}

bool TPrintTemplate::Load(const QStringList& extraValues, const QString& systemCode, int templateId) {
    AppFolder = QCoreApplication::applicationDirPath();
    ExtraValues = extraValues;
    SystemCodeValue = systemCode;
    TemplateId = templateId;
    HospitalNameValue = HospitalName;
    // Old elements go before the tables are read, so a failed load does not leave those of the
    // previous template behind.
    clearElements();
    if (!LoadTables())
        return false;
    return Prepare();
}

bool TPrintTemplate::LoadTables() {
    // Dropped first and set again at the very end, so that after a failed read Prepare refuses to
    // work with a mixture of old and new rows.
    m_tablesRead = false;
    LastError.clear();
    db::Connection* c = connection();
    try {
        // Thrown inside the try block, so that a missing connection takes the same way to
        // LastError and the log as a failed query.
        if (!c)
            throw db::DbError(QStringLiteral("数据库连接未打开"));
        const db::Params key{{QStringLiteral("SYSID"), SystemCodeValue}, {QStringLiteral("TEMPID"), TemplateId}};
        const QString where = QStringLiteral(" WHERE F_SYSID = :SYSID AND F_TEMPID = :TEMPID");
        // Table and order names are put into the text and must come from the literals below; the
        // system code and template number are bound as values.
        auto read = [&](const char* table, const char* order) {
            return c->rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)) + where +
                               QStringLiteral(" ORDER BY %1").arg(QLatin1String(order)),
                           key);
        };
        m_header = c->rows(QStringLiteral("SELECT * FROM T_CTLTEMP") + where, key);
        if (m_header.isEmpty())
            throw db::DbError(QStringLiteral("模板 %1 不存在").arg(TemplateId));
        m_temp1 = read("T_CTLTEMP1", "F_SEQUENCE");
        m_labels = read("T_CTLLABEL", "F_SEQUENCE");
        m_edits = read("T_CTLEDIT", "F_SEQUENCE");
        m_dates = read("T_CTLDATE", "F_SEQUENCE");
        m_lines = read("T_CTLLINE", "F_SEQUENCE");
        m_grids = read("T_CTLGRID", "F_SEQUENCE");
        m_gridCols = read("T_CTLGRIDCOL", "F_SEQUENCE, F_COLID");
        SqlList = read("T_SQLLIST", "F_SEQUENCE");
        // One row per parameter name: the one holding both the least sequence and the least id of
        // its name (a name whose least sequence and least id sit on different rows is not asked).
        m_params = c->rows(
            QStringLiteral("SELECT p.* FROM T_SQLPARAMS p WHERE p.F_SYSID = :SYSID AND p.F_TEMPID = :TEMPID "
                           "AND p.F_SEQUENCE = (SELECT MIN(q.F_SEQUENCE) FROM T_SQLPARAMS q WHERE q.F_SYSID = p.F_SYSID "
                           "AND q.F_TEMPID = p.F_TEMPID AND q.F_PARAMNAME = p.F_PARAMNAME) "
                           "AND p.F_PARAMID = (SELECT MIN(r.F_PARAMID) FROM T_SQLPARAMS r WHERE r.F_SYSID = p.F_SYSID "
                           "AND r.F_TEMPID = p.F_TEMPID AND r.F_PARAMNAME = p.F_PARAMNAME) "
                           "ORDER BY p.F_SEQUENCE, p.F_PARAMID"),
            key);
    } catch (const db::DbError& e) {
        LastError = e.message();
        qCWarning(lcTemplate).noquote() << "template" << TemplateId << "not read:" << LastError;
        return false;
    }

    // Rows per page, for the total-pages value.
    RowsPerPage = 20;
    // Uses the first grid. With a height of 600, one heading row of 50 and detail rows of 25, (600
    // - 50) / 25 gives 22 rows. Without a positive detail height the 20 stays, which also avoids a
    // division by zero.
    if (!m_grids.isEmpty()) {
        const QVariantMap& g = m_grids.first();
        const int body = num(g, "F_DETAILHEIGHT");
        if (body > 0)
            RowsPerPage = int(std::floor(double(num(g, "F_HEIGHT") - num(g, "F_FIXROWS") * num(g, "F_FIXHEIGHT")) / body));
    }
    // A page total takes up one line, so one row is taken off, turning 22 into 21. The break keeps
    // it at one row however many columns have totals.
    for (const QVariantMap& col : m_gridCols) {
        const QString type = str(col, "F_COLPAGETYPE").trimmed();
        if (type == QLatin1String("2") || (type == QLatin1String("0") && !str(col, "F_COLDATANAME").isEmpty())) {
            --RowsPerPage;
            break;
        }
    }
    m_tablesRead = true;
    return true;
}

void TPrintTemplate::readHeader(const QVariantMap& row) {
    NameCn = str(row, "F_NAMECN");
    if (NameCn.isEmpty())
        NameCn = str(row, "F_TEMPNAME");
    Sql = str(row, "F_SQL");
    PaperWidth = row.value(QStringLiteral("F_WIDTH")).toDouble();
    PaperHeight = row.value(QStringLiteral("F_HEIGHT")).toDouble();
    // A missing, unreadable or non-positive size falls back side by side: a width of 0 with a
    // height of 100 gives 210 by 100.
    if (PaperWidth <= 0)
        PaperWidth = 210;
    if (PaperHeight <= 0)
        PaperHeight = 297;
    Orientation = num(row, "F_ORIENTATION");
    DataSrc = num(row, "F_DATASRC");
    Model = num(row, "F_MODEL");
    ModelColCount = num(row, "F_MODELCOLCOUNT");
    ModelRowCount = num(row, "F_MODELROWCOUNT");
    MenuShow = num(row, "F_MENUSHOW");
    Pack = str(row, "F_PACK");
    // Keeps two decimals: 1.256 becomes 126 / 100, which is 1.26.
    Zoom = std::round(row.value(QStringLiteral("F_ZOOM")).toDouble() * 100) / 100;
    Color = num(row, "F_COLOR");
    BorderColor = num(row, "F_BORDERCOLOR");
    ModelDirect = num(row, "F_MODELDIRECT");
}

bool TPrintTemplate::Prepare() {
    // Works from the rows kept by LoadTables, so it can run again without another read of the
    // template tables, but not before a successful one.
    if (!m_tablesRead || m_header.isEmpty())
        return false;
    readHeader(m_header.first());

    // Answers of an earlier run are dropped. OtherSql in particular must be empty, or loadGrid
    // would use the old statement in place of the grid's own.
    Params.clear();
    OtherSql.clear();
    if (DataSrc == 0 && !m_params.isEmpty()) {
        for (const QVariantMap& r : m_params) {
            TSqlParamList p;
            p.Sequence = num(r, "F_SEQUENCE");
            p.ParamId = num(r, "F_PARAMID");
            p.Param.Name = str(r, "F_PARAMNAME").trimmed();
            p.Param.EditType = num(r, "F_EDITTYPE");
            p.Param.ValueType = num(r, "F_VALUETYPE");
            p.Param.ListText = str(r, "F_COMBOSTR");
            Params << p;
        }
        const TemplateParamsAsker& ask = paramsAsker();
        const bool ok = ask ? ask(NameCn, Params, &OtherSql, SqlList) : ShowTemplateParams(NameCn, Params, &OtherSql, SqlList);
        // A refusal ends here, before a query is run and before the elements are rebuilt; the
        // parameter list has already been replaced by then.
        if (!ok)
            return false;
        for (TSqlParamList& p : Params)
            if (IsSystemValueName(p.Param.Name)) {
                // Filled in after the asking, so a system value replaces whatever was entered
                // under such a name. Value is what gets bound and DisplayText what gets printed;
                // here they are the same.
                p.Param.Value = SystemValue(p.Param.Name);
                p.Param.DisplayText = p.Param.Value;
            }
    }

    // Data that are already open are kept, so a caller who wants fresh rows must clear Master
    // first. The result is not tested: OpenData has shown its message, and the elements are still
    // built.
    if (DataSrc == 0 && !Sql.trimmed().isEmpty() && !Master.Open)
        OpenData(Master, Sql, Params);

    // Needed for a repeated Prepare, which would otherwise append a second set of elements to the
    // first.
    clearElements();
    for (const QVariantMap& r : m_labels) {
        TxxLabel l;
        // Label names carry a suffix that lines, edits and grids do not have, so a search by name
        // must add it for labels.
        l.Name = str(r, "F_NAMEEG") + QStringLiteral("Design");
        l.Caption = str(r, "F_CAPTION");
        l.Field = str(r, "F_FIELD").trimmed();
        l.Print = flag(r, "F_PRINT");
        l.Font = font(r, "F_FONTNAME", "F_FONTSIZE", "F_FONTSTYLE", "F_FONTCOLOR");
        l.HAlign = code(r, "F_HALIGN");
        l.VAlign = code(r, "F_VALIGN");
        l.Disperse = flag(r, "F_DISPERSE");
        l.MulLine = flag(r, "F_MULLINE");
        l.Left = num(r, "F_LEFT");
        l.Top = num(r, "F_TOP");
        l.Width = num(r, "F_WIDTH");
        l.Height = num(r, "F_HEIGHT");
        l.Visible = flag(r, "F_VISUAL");
        Labels << l;
    }
    for (const QVariantMap& r : m_lines) {
        TxxLine l;
        l.Name = str(r, "F_NAMEEG");
        l.Color = num(r, "F_COLOR");
        l.Print = flag(r, "F_PRINT");
        l.Left = num(r, "F_LEFT");
        l.Top = num(r, "F_TOP");
        l.Length = num(r, "F_LENGTH");
        l.Direction = num(r, "F_DIRECTION");
        l.Thickness = num(r, "F_THICKNESS");
        l.Visible = flag(r, "F_VISUAL");
        Lines << l;
    }
    // Edits and dates share one type and one reader. For dates the alignment columns are not read,
    // and the defaults of TxxEdit stay.
    auto readEdit = [](const QVariantMap& r, bool withAlign) {
        TxxEdit e;
        e.Name = str(r, "F_NAMEEG");
        e.Sequence = num(r, "F_SEQUENCE");
        e.Field = str(r, "F_FIELD").trimmed();
        e.Print = flag(r, "F_PRINT");
        e.Font = font(r, "F_FONTNAME", "F_FONTSIZE", "F_FONTSTYLE", "F_FONTCOLOR");
        if (withAlign) {
            e.HAlign = code(r, "F_HALIGN");
            e.VAlign = code(r, "F_VALIGN");
            e.Disperse = flag(r, "F_DISPERSE");
        }
        e.Left = num(r, "F_LEFT");
        e.Top = num(r, "F_TOP");
        e.Width = num(r, "F_WIDTH");
        e.Height = num(r, "F_HEIGHT");
        e.Visible = flag(r, "F_VISUAL");
        return e;
    };
    for (const QVariantMap& r : m_edits)
        Edits << readEdit(r, true);
    for (const QVariantMap& r : m_dates)
        Dates << readEdit(r, false);
    // Comes after the asking, since loadGrid depends on DataSrc, Params and OtherSql being final.
    for (const QVariantMap& r : m_grids)
        loadGrid(r);
    return true;
}

void TPrintTemplate::loadGrid(const QVariantMap& r) {
    TxxGrid g;
    g.Name = str(r, "F_NAMEEG");
    // A statement chosen while asking takes the place of the own statement of each grid in this
    // template.
    g.Sql = OtherSql.isEmpty() ? str(r, "F_SQL") : OtherSql;
    g.Pack = str(r, "F_PACK");
    g.MasterField = str(r, "F_MASTERFIELD").trimmed();
    g.FixRows = num(r, "F_FIXROWS");
    g.Rows = num(r, "F_ROWS");
    // Missing background colours fall back to white, whereas the line and border colours fall back
    // to 0.
    g.FixColor = num(r, "F_FIXCOLOR", 0xFFFFFF);
    g.DetailColor = num(r, "F_DETAILCOLOR", 0xFFFFFF);
    g.LineColor = num(r, "F_LINECOLOR");
    g.Visible = flag(r, "F_VISUAL");
    g.Left = num(r, "F_LEFT");
    g.Top = num(r, "F_TOP");
    g.Width = num(r, "F_WIDTH");
    g.Height = num(r, "F_HEIGHT");
    g.FixHeight = num(r, "F_FIXHEIGHT");
    g.DetailHeight = num(r, "F_DETAILHEIGHT");
    g.HeaderFont = font(r, "F_FONTNAME1", "F_FONTSIZE1", "F_FONTSTYLE1", "F_FONTCOLOR1");
    g.BodyFont = font(r, "F_FONTNAME2", "F_FONTSIZE2", "F_FONTSTYLE2", "F_FONTCOLOR2");
    g.PrintHeader = flag(r, "F_PRINTHEADER");
    g.PrintDetail = flag(r, "F_PRINTDETAIL");
    g.PrintColor = flag(r, "F_PRINTCOLOR");
    g.VLine = flag(r, "F_PRINTVLINE");
    g.HLine = flag(r, "F_PRINTHLINE");
    g.Interval = num(r, "F_INTERVAL");
    // Turns the style number into a width: style 0 gives 1, style 1 gives 4, style 2 gives 7.
    g.BorderWidth = num(r, "F_BORDERSTYLE") * 3 + 1;
    g.BorderColor = num(r, "F_BORDERCOLOR");
    g.FillAll = flag(r, "F_FILLALL");

    // The grid's columns in the order of their ids (ids outside 0 .. n-1 keep reading order).
    const int sequence = num(r, "F_SEQUENCE");
    int levels = 1;
    // m_gridCols holds the columns of all the template's grids, so those of other grids are passed
    // over. The greatest number of heading levels is collected on the way for the padding further
    // down.
    for (const QVariantMap& c : m_gridCols) {
        if (num(c, "F_SEQUENCE") != sequence)
            continue;
        TxxGridCol col;
        for (const QString& caption : str(c, "F_COLCAPTION").split(QLatin1Char('|')))
            col.Heads << TGridHead{caption, false};
        col.Field = str(c, "F_COLFIELD").trimmed();
        col.Align = code(c, "F_COLALIGN");
        col.Width = num(c, "F_COLWIDTH");
        col.PageType = code(c, "F_COLPAGETYPE");
        col.DataType = code(c, "F_COLDATATYPE");
        const QString dataName = str(c, "F_COLDATANAME");
        // Just the first bar divides: "A|B" prints A on the page total and B on the grand total.
        // Without a bar both totals get the whole text.
        const qsizetype bar = dataName.indexOf(QLatin1Char('|'));
        col.PageTotal.Text = bar >= 0 ? dataName.left(bar) : dataName;
        col.GrandTotal.Text = bar >= 0 ? dataName.mid(bar + 1) : dataName;
        col.Visible = flag(c, "F_COLVISUAL");
        col.Print = flag(c, "F_COLPRINT");
        col.Fixed = flag(c, "F_COLFIXED");
        levels = qMax(levels, int(col.Heads.size()));
        const bool totals = col.DataType == 1 || col.DataType == 2;
        // PageType 0 asks for a page total, 1 for a grand total and 2 for both. A total line
        // appears when the column has a text or computes something: type 2 with DataType 1 and no
        // text sets both marks, while type 0 with DataType 0 and no text sets neither.
        if ((col.PageType == 0 || col.PageType == 2) && (!col.PageTotal.Text.isEmpty() || totals))
            g.HasPageTotal = true;
        if ((col.PageType == 1 || col.PageType == 2) && (!col.GrandTotal.Text.isEmpty() || totals))
            g.HasGrandTotal = true;
        g.Columns << col;
    }
    // Equal header levels: an added or empty level repeats the level above it.
    for (TxxGridCol& col : g.Columns) {
        while (col.Heads.size() < levels)
            col.Heads << TGridHead{};
        // Runs from the top down, so a filled level can fill the next: with three levels, "A"
        // becomes A, A, A and "A||B" becomes A, A, B. The top level has nothing above it and may
        // stay empty.
        for (int i = 1; i < col.Heads.size(); ++i)
            if (col.Heads[i].Caption.isEmpty())
                col.Heads[i].Caption = col.Heads[i - 1].Caption;
    }
    g.PageTotalRows = g.HasPageTotal ? 1 : 0;
    if (DataSrc == 0) {
        g.Params = Params;
        // The grids of a template share one GridData. Once a grid has opened it, later grids do
        // not query again, and their cells read the same rows.
        if (!g.Sql.trimmed().isEmpty() && !GridData.Open)
            OpenData(GridData, g.Sql, g.Params);
    }
    Grids << g;
}

QVariantMap TPrintTemplate::BindValues(const QString& sql, const QList<TSqlParamList>& params, QString* missing) {
    QVariantMap out;
    // The names come with their colon, which is cut off for the bound key but kept in the message
    // about a missing one. Just the first missing name is reported, though the loop goes on to
    // bind the others.
    for (const QString& placeholder : db::placeholderNames(sql)) {
        const QString name = placeholder.mid(1);
        const TSqlParam* found = nullptr;
        for (const TSqlParamList& p : params)
            if (p.Param.Name.compare(name, Qt::CaseInsensitive) == 0) {
                found = &p.Param;
                break;
            }
        if (!found) {
            if (missing && missing->isEmpty())
                *missing = placeholder;
            continue;
        }
        // A number goes over with a matching type: "12" as an integer, "12.5" as a double, and a
        // text that is no number as a NULL of type double.
        if (found->ValueType == 1) {
            const auto d = numberOf(found->Value);
            if (!d)
                out.insert(name, QVariant(QMetaType(QMetaType::Double)));
            else if (d->toString().contains(QLatin1Char('.')))
                out.insert(name, d->toDouble());
            else
                out.insert(name, d->toString().toLongLong());
        } else {
            out.insert(name, db::textOrNull(found->Value));
        }
    }
    return out;
}

bool TPrintTemplate::OpenData(TemplateData& data, const QString& sql, const QList<TSqlParamList>& params) {
    // Cleared before the first test, so that after a failure no rows of an earlier query can be
    // printed as if they belonged to this one.
    data.clear();
    const QString caption = QStringLiteral("报表");
    db::Connection* c = connection();
    if (!c) {
        Messages().showBox(QStringLiteral("无效的SQL语句：") + sql, caption, MessageService::Icon::Warning);
        return false;
    }
    QString missing;
    const QVariantMap binds = BindValues(sql, params, &missing);
    // Checked before the query, so the user is told which parameter is missing instead of getting
    // the database's message about an unbound name.
    if (!missing.isEmpty()) {
        Messages().showBox(QStringLiteral("模板语句的参数 %1 没有值，不能查询：\n%2").arg(missing, sql), caption,
                           MessageService::Icon::Warning);
        return false;
    }
    QString error;
    if (!ReadTemplateRows(c, sql, binds, data, &error)) {
        Messages().showBox(QStringLiteral("无效的SQL语句：") + sql + QStringLiteral("\n") + error, caption,
                           MessageService::Icon::Warning);
        return false;
    }
    return true;
}

// Does the reading without a message box: the reason goes to error, which may be null. OpenData is
// the variant that tells the user.
bool ReadTemplateRows(db::Connection* c, const QString& sql, const QVariantMap& binds, TemplateData& data,
                      QString* error, int maxRows) {
    data.clear();
    if (!c) {
        if (error)
            *error = QStringLiteral("数据库连接未打开");
        return false;
    }
    try {
        // A copy, because asciiPlaceholders adds the renamed entries to the map while the caller's
        // binds are const.
        QVariantMap values = binds;
        const QString text = asciiPlaceholders(sql, values);
        db::StoredResult result = db::RunStoredSelect(*c, text, values);
        data.Columns = result.columns;
        // A negative limit means no limit. The cut is made after the whole result has been read,
        // so it shortens the data but not the query.
        data.Rows = maxRows >= 0 ? result.rows.mid(0, maxRows) : result.rows;
        // Gives one type per column even when the result lists fewer types, which the loop over
        // Types below relies on when it uses the same index in a row.
        for (int i = 0; i < data.Columns.size(); ++i)
            data.Types << result.types.value(i, int(QMetaType::UnknownType));
    } catch (const db::DbError& e) {
        data.clear();
        if (error)
            *error = e.message();
        return false;
    }
    // A column whose declared type says nothing takes the type of its first value.
    for (int i = 0; i < data.Types.size(); ++i) {
        const int t = data.Types[i];
        if (t == QMetaType::UnknownType || t == QMetaType::QVariant)
            for (const QVariantList& row : data.Rows)
                if (!row.at(i).isNull()) {
                    // The first value that is not NULL decides. A column with nothing but NULLs
                    // keeps its unknown type.
                    data.Types[i] = row.at(i).typeId();
                    break;
                }
    }
    // Set last, so callers that test Open do not meet a half-filled set.
    data.Open = true;
    data.Current = 0;
    return true;
}

QString TPrintTemplate::SystemValue(const QString& name) {
    if (!IsSystemValueName(name))
        return {};
    const QString prefix = name.left(3).toUpper();
    const QString rest = name.mid(3);
    if (prefix == QLatin1String("XT_")) {
        const QString key = rest.toUpper();
        // The clock is read once per call, so the day and time parts of XT_NOW belong to the same
        // moment.
        const QDateTime now = db::ServerClock::now();
        const QString day = now.toString(QStringLiteral("yyyy年MM月dd日"));
        if (key == QLatin1String("DAY"))
            return day;
        if (key == QLatin1String("DATE"))
            return now.toString(QStringLiteral("yyyy.MM.dd"));
        if (key == QLatin1String("TIME"))
            return now.toString(QStringLiteral("HH:mm:ss"));
        if (key == QLatin1String("NOW"))
            return day + QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm:ss"));
        if (key == QLatin1String("YGMC") || key == QLatin1String("YGXM"))
            return LoginUserName;
        if (key == QLatin1String("BMMC"))
            return LoginDeptName;
        if (key == QLatin1String("BMBM"))
            return QString::number(LoginDeptId);
        if (key == QLatin1String("HOSNAME"))
            return HospitalNameValue;
        // Reading this value changes it: each call counts one page further. A caller must
        // therefore ask for it once per page, and not to test whether it is empty.
        if (key == QLatin1String("PAGE"))
            return QStringLiteral("第%1页").arg(++PageCounter);
        if (key == QLatin1String("TOTALPAGE")) {
            // Needs the grid's rows and a positive estimate of rows per page.
            if (!GridData.Open || RowsPerPage < 1)
                return {};
            // Division rounded up: 41 rows at 20 per page give (41 + 19) / 20 = 3. An empty grid
            // would give 0 and is raised to one page.
            const int pages = (int(GridData.Rows.size()) + RowsPerPage - 1) / RowsPerPage;
            return QStringLiteral("共%1页").arg(qMax(1, pages));
        }
        return {};
    }
    if (prefix == QLatin1String("CS_")) {
        // Gives the display text, whereas BindValues sends Value; for a choice from a list the
        // print can thus differ from what the query used.
        for (const TSqlParamList& p : Params)
            if (p.Param.Name.compare(rest, Qt::CaseInsensitive) == 0)
                return p.Param.DisplayText;
        return {};
    }
    bool ok = false;
    const int n = rest.trimmed().toInt(&ok);
    // Counted from 1: DY_1 is the first extra value. A number outside the list, or text that is no
    // number, gives an empty string.
    if (!ok || n < 1 || n > ExtraValues.size())
        return {};
    return trimRight(ExtraValues.at(n - 1));
}

QString TPrintTemplate::LabelValue(const TxxLabel& label) {
    // Three sources in rising order of strength: caption, system value, column of the master row.
    // An existing column wins even when it is NULL, so the label then prints empty and does not
    // fall back to its caption.
    QString text = SystemValue(label.Field);
    if (text.isEmpty())
        text = label.Caption;
    if (Master.Open && Master.hasColumn(label.Field))
        text = trimRight(Master.text(label.Field));
    return text;
}

QString TPrintTemplate::EditValue(const TxxEdit& edit) {
    if (edit.Field.isEmpty())
        return {};
    QString text = SystemValue(edit.Field);
    // The expression is tried when the system value is empty, which is also the case for ordinary
    // field names.
    if (text.isEmpty() && Master.Open)
        text = CalcExpression(Master, edit.Field);
    return text;
}

QString TPrintTemplate::CellValue(const QString& field) {
    if (field.isEmpty())
        return {};
    QString text = SystemValue(field);
    // Evaluates against the row at GridData.Current. Past the last row the expression is skipped,
    // so empty lines of a page do not print zeros from a sum over missing columns.
    if (text.isEmpty() && GridData.Open && !GridData.eof())
        text = CalcExpression(GridData, field);
    return text;
}

QString TPrintTemplate::CalcExpression(const TemplateData& data, const QString& expression) const {
    const QString op = ExpressionOperator(expression);
    const QStringList parts = splitParts(expression, op);
    auto column = [&](const QString& part) { return data.columnIndex(part); };
    // A column whose text is no number, NULL included, counts as 0 here; the division below has
    // its own rule for divisors.
    auto value = [&](int col) { return numberOf(data.text(col)).value_or(Decimal()); };

    if (op.isEmpty()) {
        const int col = column(expression);
        if (col >= 0)
            return trimRight(data.text(col));
        // A column of that name comes first; otherwise the text is read as a position counted from
        // 1, so "2" gives the second extra value. Text that is no number becomes position 0 and
        // gives an empty string.
        bool ok = false;
        const int n = expression.trimmed().toInt(&ok);
        const int index = ok ? n : 0;
        return (index >= 1 && index <= ExtraValues.size()) ? trimRight(ExtraValues.at(index - 1)) : QString();
    }
    if (op == QLatin1String("||")) {
        QString out;
        // Parts that name no column are kept as literal text: "CODE||:||UNIT" with the values A1
        // and ml gives "A1:ml". Column values lose their padding, literals do not.
        for (const QString& part : parts) {
            const int col = column(part);
            out += col >= 0 ? data.text(col).trimmed() : part;
        }
        return out;
    }
    if (op == QLatin1String("+")) {
        Decimal sum;
        // Parts that name no column add nothing, so a constant such as the 5 in "A+5" has no
        // effect unless a column has that name. If an addition gives no result, the sum so far is
        // kept.
        for (const QString& part : parts)
            if (const int col = column(part); col >= 0)
                sum = sum.plus(value(col)).value_or(sum);
        return sum.toString();
    }
    if (op == QLatin1String("-")) {
        // A first part that is no column starts from 0, so the later columns are then subtracted
        // from nothing.
        const int first = column(parts.first());
        Decimal result = first >= 0 ? value(first) : Decimal();
        for (int i = 1; i < parts.size(); ++i)
            if (const int col = column(parts[i]); col >= 0)
                result = result.minus(value(col)).value_or(result);
        return result.toString();
    }
    if (op == QLatin1String("*")) {
        // Starts from 1 so that parts without a column leave the product alone. A column that
        // holds no number counts as 0 and makes the product 0.
        Decimal product = Decimal::fromInt(1);
        for (const QString& part : parts)
            if (const int col = column(part); col >= 0)
                product = product.times(value(col)).value_or(product);
        return product.toString();
    }
    // "/": a divisor column that holds 0 gives no value (a quotient cannot be shown);
    // a divisor that is no number counts as 1.
    const int first = column(parts.first());
    // Without a column in front the division starts from 1: "1/RATE" with RATE at 4 gives 0.25. A
    // front column that holds no number starts from 0.
    Decimal result = first >= 0 ? value(first) : Decimal::fromInt(1);
    for (int i = 1; i < parts.size(); ++i) {
        const int col = column(parts[i]);
        if (col < 0)
            continue;
        const Decimal divisor = numberOf(data.text(col)).value_or(Decimal::fromInt(1));
        if (divisor.isZero())
            return {};
        result = result.dividedBy(divisor, 2).value_or(result);
    }
    return result.toString();
}

// Works like CalcExpression but on the totals of the grid's columns, with names matched against
// their Field. The caller picks page or grand totals for the whole expression; a single name gives
// the total's text without rounding.
QString CalcTotalExpression(const TxxGrid& grid, const QString& expression, bool grand) {
    const QString op = ExpressionOperator(expression);
    const QStringList parts = splitParts(expression, op);
    auto named = [&](const QString& part) -> const TxxGridCol* {
        for (const TxxGridCol& c : grid.Columns)
            if (!c.Field.isEmpty() && c.Field.compare(part.trimmed(), Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    };
    // Goes through totalValue, so a column whose total is a fixed text takes part with that text
    // read as a number, if it is one.
    auto value = [&](const TxxGridCol* c) { return numberOf(c->totalValue(grand)); };

    if (op.isEmpty()) {
        const TxxGridCol* c = named(expression);
        return c ? trimRight(c->totalValue(grand)) : QString();
    }
    if (op == QLatin1String("||")) {
        QString out;
        // As in a row expression, parts that match no column stay as literal text between the
        // trimmed totals.
        for (const QString& part : parts) {
            const TxxGridCol* c = named(part);
            out += c ? c->totalValue(grand).trimmed() : part;
        }
        return out;
    }
    if (op == QLatin1String("+") || op == QLatin1String("-")) {
        Decimal result;
        bool firstPart = true;
        for (const QString& part : parts) {
            const TxxGridCol* c = named(part);
            const Decimal v = c ? value(c).value_or(Decimal()) : Decimal();
            // The first part is added for "-" too, which makes it the starting value: for "A-B"
            // with totals 10.5 and 3 the result goes 0, 10.5, 7.5. The rounding waits until after
            // the last part.
            if (firstPart || op == QLatin1String("+"))
                result = result.plus(v).value_or(result);
            else if (c)
                result = result.minus(v).value_or(result);
            firstPart = false;
        }
        return round2(result).toString();
    }
    if (op == QLatin1String("*")) {
        Decimal result = Decimal::fromInt(1);
        // Rounded after each factor, unlike a sum: totals of 0.15, 0.15 and 10 go 0.15, 0.02, 0.2,
        // whereas rounding once at the end would start from 0.225.
        for (const QString& part : parts)
            if (const TxxGridCol* c = named(part))
                result = round2(result.times(value(c).value_or(Decimal())).value_or(result));
        return round2(result).toString();
    }
    Decimal result = Decimal::fromInt(1);
    // A first part that matches no column counts as 1, but a matching column whose total is no
    // number counts as 0.
    if (const TxxGridCol* c = named(parts.first()))
        result = value(c).value_or(Decimal());
    for (int i = 1; i < parts.size(); ++i) {
        const TxxGridCol* c = named(parts[i]);
        if (!c)
            continue;
        // A divisor that is no number counts as 1 and leaves the result alone, while a total of 0
        // ends the whole expression with an empty text.
        const Decimal divisor = value(c).value_or(Decimal::fromInt(1));
        if (divisor.isZero())
            return {};
        result = result.dividedBy(divisor, 2).value_or(result);
    }
    return round2(result).toString();
}
