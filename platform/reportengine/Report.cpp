/*
 * Turns an XML report definition into pages, bands and objects, and lays these out with bound data
 * into a finished Document. Loading comes first, then memo texts are set and data sets bound, and
 * then prepare() or PrepareFirstPage() runs a fresh Renderer over the report. Loading again
 * replaces the pages, and with them the memo texts set before. Positions are converted to tenths
 * of a millimetre while reading, so the layout works in that unit throughout. The functions at the
 * end decide whether a definition comes from a folder on disk or from the program's resources.
 */
#include "platform/reportengine/Report.h"
#include "platform/reportengine/FirstPage.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcReport, "xk.report")

namespace rep {

namespace {

// Definitions measure positions in screen pixels of 96 dots per inch.
constexpr double kUnitsPerPixel = 254.0 / 96.0;
// The gap between a memo's frame and its text.
constexpr double kGapX = 2 * kUnitsPerPixel;
constexpr double kGapY = 1 * kUnitsPerPixel;
// Stands in for the total page count while pages are still being laid out. The control characters
// keep it apart from ordinary report text.
const QString kTotalPagesMark = QStringLiteral("\x01TOTALPAGES\x01");

// A missing, empty or unreadable attribute gives the fallback. A comma counts as the decimal
// point, so "1,5" is 1.5, but "1,234.5" ends up with two points and gives the fallback.
double num(const QXmlStreamAttributes& a, const char* name, double fallback = 0)
{
    const QStringView v = a.value(QLatin1String(name));
    if (v.isEmpty())
        return fallback;
    bool ok = false;
    const double d = v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? d : fallback;
}

// A number of the definition held within the bounds that the layout can use: a huge, infinite
// or invalid number gives the nearest bound (or the fallback), never an overflow.
double bounded(const QXmlStreamAttributes& a, const char* name, double fallback, double lo, double hi)
{
    const double d = num(a, name, fallback);
    // std::clamp would return a NaN unchanged, because comparisons with it are false.
    if (std::isnan(d))
        return fallback;
    return std::clamp(d, lo, hi);
}

int boundedInt(const QXmlStreamAttributes& a, const char* name, int fallback, int lo, int hi)
{
    return int(std::lround(bounded(a, name, fallback, lo, hi)));
}

// Sizes in pixels, and what a master band without data set may repeat.
constexpr double kMaxPixels = 20000;
constexpr int kMaxDeclaredRows = 1000;
// Compared with the file's size before its contents are read into memory.
constexpr qint64 kMaxDefinitionBytes = 16 * 1024 * 1024;

// The fallback serves a missing or empty attribute. Other text than "True" in any case or "1" is
// false, even where the fallback is true.
bool flag(const QXmlStreamAttributes& a, const char* name, bool fallback)
{
    const QString v = a.value(QLatin1String(name)).toString();
    if (v.isEmpty())
        return fallback;
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

// Reads a decimal number with red in the lowest byte: 255 is pure red and 16711680 pure blue. The
// value for "no colour" gives an invalid QColor, which draw() takes as no fill; negative numbers
// and unreadable text give the fallback.
QColor windowsColor(const QXmlStreamAttributes& a, const char* name, const QColor& fallback)
{
    const QString v = a.value(QLatin1String(name)).toString();
    if (v.isEmpty())
        return fallback;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok || n < 0 || n == 0x1FFFFFFF) // clNone and system colours
        return n == 0x1FFFFFFF ? QColor() : fallback;
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF)); // 0x00BBGGRR
}

// Older definitions keep a memo's text as UTF-8 bytes spelled out one character each.
QString memoText(const QXmlStreamAttributes& a)
{
    if (a.hasAttribute(QLatin1String("Text")))
        return a.value(QLatin1String("Text")).toString();
    for (const char* key : {"Memo.UTF8W", "Memo.UTF8", "Memo.Text"}) {
        if (!a.hasAttribute(QLatin1String(key)))
            continue;
        const QString raw = a.value(QLatin1String(key)).toString();
        bool bytes = true;
        for (QChar c : raw)
            if (c.unicode() > 0xFF)
                bytes = false;
        // Bytes are joined back only for Memo.UTF8, and only when each character fits in one byte.
        // The three characters U+00E4 U+00B8 U+00AD become the single character U+4E2D; a text
        // that already holds a character above U+00FF is kept as it is.
        return bytes && QLatin1String(key) == QLatin1String("Memo.UTF8") ? QString::fromUtf8(raw.toLatin1()) : raw;
    }
    return {};
}

// Gives no value for an element that is not listed here; the loader then skips that element with
// all its contents.
std::optional<Band::Type> bandType(QStringView element)
{
    static const QHash<QString, Band::Type> types{
        {QStringLiteral("TfrxReportTitle"), Band::Type::ReportTitle},
        {QStringLiteral("TfrxPageHeader"), Band::Type::PageHeader},
        {QStringLiteral("TfrxHeader"), Band::Type::Header},
        {QStringLiteral("TfrxMasterData"), Band::Type::MasterData},
        {QStringLiteral("TfrxFooter"), Band::Type::Footer},
        {QStringLiteral("TfrxReportSummary"), Band::Type::ReportSummary},
        {QStringLiteral("TfrxPageFooter"), Band::Type::PageFooter},
    };
    const auto it = types.constFind(element.toString());
    if (it == types.cend())
        return std::nullopt;
    return *it;
}

// What every object has: kind, name and box.
ReportObject readObject(const QXmlStreamAttributes& a, ReportObject::Kind kind)
{
    ReportObject o;
    o.kind = kind;
    o.name = a.value(QLatin1String("Name")).toString();
    // The position is relative to the band, not to the paper. 96 pixels become 254 units, which is
    // one inch.
    o.box = QRectF(bounded(a, "Left", 0, -kMaxPixels, kMaxPixels) * kUnitsPerPixel,
                   bounded(a, "Top", 0, -kMaxPixels, kMaxPixels) * kUnitsPerPixel,
                   bounded(a, "Width", 0, -kMaxPixels, kMaxPixels) * kUnitsPerPixel,
                   bounded(a, "Height", 0, -kMaxPixels, kMaxPixels) * kUnitsPerPixel);
    return o;
}

ReportObject readMemo(const QXmlStreamAttributes& a)
{
    ReportObject o = readObject(a, ReportObject::Kind::Memo);
    o.text = memoText(a);
    if (a.hasAttribute(QLatin1String("Font.Name")))
        o.font.family = a.value(QLatin1String("Font.Name")).toString();
    // Font.Size is in points and wins over Font.Height, which is in pixels. A height loses its
    // sign and is rounded to half points: -13 gives 9.75 and so 10, while -12 gives exactly 9.
    if (a.hasAttribute(QLatin1String("Font.Size")))
        o.font.pointSize = bounded(a, "Font.Size", 9, 1, 400);
    else if (a.hasAttribute(QLatin1String("Font.Height")))
        o.font.pointSize = qMax(1.0, qRound(qAbs(bounded(a, "Font.Height", -12, -533, 533)) * 72.0 / 96.0 * 2) / 2.0);
    // The bits add up: 1 bold, 2 italic, 4 underline, 8 strike-out, so 3 is bold italic.
    const int style = boundedInt(a, "Font.Style", 0, 0, 15);
    o.font.bold = style & 1;
    o.font.italic = style & 2;
    o.font.underline = style & 4;
    o.font.strikeOut = style & 8;
    o.font.color = windowsColor(a, "Font.Color", Qt::black);
    // Unlike a fill, text cannot go without a colour, so "no colour" becomes black here.
    if (!o.font.color.isValid())
        o.font.color = Qt::black;
    const QString h = a.value(QLatin1String("HAlign")).toString();
    o.hAlign = h == QLatin1String("haRight") ? Qt::AlignRight
             : h == QLatin1String("haCenter") ? Qt::AlignHCenter
             : h == QLatin1String("haBlock") ? Qt::AlignJustify : Qt::AlignLeft;
    const QString v = a.value(QLatin1String("VAlign")).toString();
    o.vAlign = v == QLatin1String("vaBottom") ? Qt::AlignBottom
             : v == QLatin1String("vaCenter") ? Qt::AlignVCenter : Qt::AlignTop;
    o.wordWrap = flag(a, "WordWrap", true);
    o.allowExpressions = flag(a, "AllowExpressions", true);
    // Takes effect only in a band that is itself marked as stretched; see layout().
    const QString stretch = a.value(QLatin1String("StretchMode")).toString();
    o.stretch = stretch == QLatin1String("smActualHeight") || stretch == QLatin1String("smMaxHeight");
    // The bits name the sides that draw() rules: 1 left, 2 right, 4 top, 8 bottom. 15 is a full
    // box and 12 has just the top and bottom lines.
    o.frameSides = boundedInt(a, "Frame.Typ", 0, 0, 15);
    o.frameWidth = bounded(a, "Frame.Width", 1, 0, 100) * kUnitsPerPixel;
    o.frameColor = windowsColor(a, "Frame.Color", Qt::black);
    o.fill = windowsColor(a, "Color", QColor());
    o.visible = flag(a, "Visible", true);
    return o;
}

ReportObject readLine(const QXmlStreamAttributes& a)
{
    ReportObject o = readObject(a, ReportObject::Kind::Line);
    o.frameWidth = bounded(a, "Frame.Width", 1, 0, 100) * kUnitsPerPixel;
    o.frameColor = windowsColor(a, "Frame.Color", Qt::black);
    o.visible = flag(a, "Visible", true);
    // draw() joins the box's top left and bottom right corners, so a straight line needs its
    // shorter side set to zero. A box of 200 x 3 becomes horizontal, one of 3 x 200 vertical, and
    // equal sides give a horizontal line.
    if (!flag(a, "Diagonal", false)) {
        if (qAbs(o.box.width()) < qAbs(o.box.height()))
            o.box.setWidth(0);
        else
            o.box.setHeight(0);
    }
    return o;
}

} // namespace

// Const because the renderer reports problems through its const reference to the report. After 200
// different texts, further ones are neither logged nor kept.
void Report::warn(const QString& text) const
{
    if (m_warnings.size() >= 200 || m_warnings.contains(text))
        return; // once per report, not once per row, and not without end
    qCWarning(lcReport).noquote() << (m_origin.isEmpty() ? m_name : m_origin) << ":" << text;
    m_warnings << text;
}

// Throws ReportError when the file cannot be opened or is too large, besides what loadFromData()
// throws. Only the name without the folder is kept as origin.
void Report::loadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("无法打开报表定义文件\"%1\"：%2").arg(path, f.errorString()));
    if (f.size() > kMaxDefinitionBytes)
        throw ReportError(QStringLiteral("报表定义文件\"%1\"超过 %2 MB，不予读取").arg(path).arg(kMaxDefinitionBytes / (1024 * 1024)));
    loadFromData(f.readAll(), QFileInfo(path).fileName());
}

// Reads into local variables and stores them at the end, so that a definition that fails to load
// leaves the earlier pages, script and list of unsupported objects in place. Throws ReportError
// when the root element is wrong, the XML is broken or there is no report page.
void Report::loadFromData(const QByteArray& data, const QString& origin)
{
    QList<ReportPage> pages;
    QString script;
    QStringList warnings;
    m_warnings.clear();
    const QString previousOrigin = m_origin;
    // Set before parsing because warn() puts the origin in front of its log lines; the error exits
    // put the previous one back.
    m_origin = origin;

    QXmlStreamReader xml(data);
    QStringList unsupported;
    // Passes over an element together with its children. The list gets one entry per skipped
    // object, repeats included, because unsupportedObjectsText() counts them, whereas warn() drops
    // repeated texts.
    auto skip = [&](const QString& what) {
        warn(QStringLiteral("跳过不支持的对象 %1").arg(what));
        unsupported << xml.name().toString();
        xml.skipCurrentElement();
    };
    // Must be called while the reader still stands on the start element, since the attributes are
    // gone once it moves on.
    auto label = [&]() {
        const QString n = xml.attributes().value(QLatin1String("Name")).toString();
        return n.isEmpty() ? xml.name().toString() : xml.name().toString() + QLatin1Char(' ') + n;
    };

    if (!xml.readNextStartElement() || xml.name() != QLatin1String("TfrxReport")) {
        m_origin = previousOrigin;
        throw ReportError(QStringLiteral("\"%1\"不是报表定义文件%2").arg(origin,
            xml.hasError() ? QStringLiteral("：") + xml.errorString() : QString()));
    }
    // A ScriptText element further down replaces the script found in this attribute.
    script = xml.attributes().value(QLatin1String("ScriptText.Text")).toString();

    while (xml.readNextStartElement()) {
        const QStringView el = xml.name();
        if (el == QLatin1String("TfrxReportPage")) {
            ReportPage page;
            const QXmlStreamAttributes a = xml.attributes();
            page.name = a.value(QLatin1String("Name")).toString();
            // The paper as laid out: a landscape page is stored wider than high.
            page.paperMm = QSizeF(bounded(a, "PaperWidth", 210, 10, 5000), bounded(a, "PaperHeight", 297, 10, 5000));
            page.leftMargin = bounded(a, "LeftMargin", 10, 0, 1000);
            page.topMargin = bounded(a, "TopMargin", 10, 0, 1000);
            page.rightMargin = bounded(a, "RightMargin", 10, 0, 1000);
            page.bottomMargin = bounded(a, "BottomMargin", 10, 0, 1000);
            // readNextStartElement() returns false at the end of the enclosing element. This works
            // only if each child has been read to its own end, which is why the branches below
            // finish with skipCurrentElement() or a loop of their own.
            while (xml.readNextStartElement()) {
                const auto type = bandType(xml.name());
                if (!type) {
                    skip(label());
                    continue;
                }
                Band band;
                const QXmlStreamAttributes ba = xml.attributes();
                band.type = *type;
                band.name = ba.value(QLatin1String("Name")).toString();
                // Used for the order of bands of the same type; where a band lands on the paper
                // follows from the bands placed before it.
                band.top = bounded(ba, "Top", 0, 0, kMaxPixels) * kUnitsPerPixel;
                band.height = bounded(ba, "Height", 0, 0, kMaxPixels) * kUnitsPerPixel;
                band.dataSet = ba.value(QLatin1String("DataSetName")).toString();
                if (band.dataSet.isEmpty())
                    band.dataSet = ba.value(QLatin1String("DataSet")).toString();
                // The rows of a band come from its data; a count the definition declares is
                // held to what a printed form can use.
                band.rowCount = boundedInt(ba, "RowCount", 0, 0, kMaxDeclaredRows);
                band.stretched = flag(ba, "Stretched", false);
                band.startNewPage = flag(ba, "StartNewPage", false);
                while (xml.readNextStartElement()) {
                    const QStringView ob = xml.name();
                    if (ob == QLatin1String("TfrxMemoView") || ob == QLatin1String("TfrxSysMemoView")) {
                        band.objects << readMemo(xml.attributes());
                        xml.skipCurrentElement();
                    } else if (ob == QLatin1String("TfrxLineView")) {
                        band.objects << readLine(xml.attributes());
                        xml.skipCurrentElement();
                    } else {
                        skip(label());
                    }
                }
                page.bands << band;
            }
            pages << page;
        } else if (el == QLatin1String("TfrxDataPage") || el == QLatin1String("Datasets")
                   || el == QLatin1String("Variables") || el == QLatin1String("Styles")) {
            xml.skipCurrentElement(); // data components and lists: the program binds its own
        } else if (el == QLatin1String("ScriptText")) {
            script = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else {
            skip(label());
        }
    }
    // A syntax error ends the loops above just as a normal end does. Without this check a file cut
    // off halfway would pass for a shorter report.
    if (xml.hasError()) {
        m_origin = previousOrigin;
        throw ReportError(QStringLiteral("报表定义\"%1\"有误：%2（第%3行）")
                              .arg(origin, xml.errorString()).arg(xml.lineNumber()));
    }
    if (pages.isEmpty()) {
        m_origin = previousOrigin;
        throw ReportError(QStringLiteral("报表定义\"%1\"没有报表页").arg(origin));
    }
    warnings = m_warnings;
    m_pages = pages;
    m_script = script;
    m_warnings = warnings;
    m_unsupported = unsupported;
}

bool Report::hasScript() const
{
    // A definition without a script of its own carries the empty program "begin end."
    QString program = m_script.simplified().toLower();
    // simplified() has already turned line breaks and tabs into single spaces, so the empty
    // program compares equal however it is spread over lines.
    program.remove(QLatin1Char(' '));
    return !program.isEmpty() && program != QLatin1String("beginend.");
}

// Counts each skipped object but names each kind once, with a script counting as one more object.
// Two pictures, a barcode and a script give the count 4 and three names. A kind without a
// translation appears under its element name, and the result is empty when nothing was skipped and
// there is no script.
QString Report::unsupportedObjectsText() const
{
    static const QHash<QString, QString> kinds = {
        {QStringLiteral("TfrxPictureView"), QStringLiteral("图片")},
        {QStringLiteral("TfrxBarCodeView"), QStringLiteral("条形码")},
        {QStringLiteral("TfrxBarcode2DView"), QStringLiteral("二维码")},
        {QStringLiteral("TfrxShapeView"), QStringLiteral("图形")},
        {QStringLiteral("TfrxRichView"), QStringLiteral("RTF文本")},
        {QStringLiteral("TfrxChartView"), QStringLiteral("图表")},
        {QStringLiteral("TfrxCheckBoxView"), QStringLiteral("复选框")},
        {QStringLiteral("TfrxSubreport"), QStringLiteral("子报表")},
        {QStringLiteral("TfrxCrossView"), QStringLiteral("交叉表")},
        {QStringLiteral("TfrxDBCrossView"), QStringLiteral("交叉表")},
        {QStringLiteral("TfrxOLEView"), QStringLiteral("OLE对象")},
    };
    QStringList names;
    for (const QString& kind : m_unsupported) {
        const QString name = kinds.value(kind, kind);
        if (!names.contains(name))
            names << name;
    }
    const qsizetype count = m_unsupported.size() + (hasScript() ? 1 : 0);
    if (hasScript())
        names << QStringLiteral("脚本");
    if (count == 0)
        return {};
    return QStringLiteral("报表中有%1个对象无法显示：%2").arg(count).arg(names.join(QStringLiteral("、")));
}

// False means that the definition does not exist. One that exists but cannot be read or parsed
// throws ReportError from loadFromFile().
bool Report::loadShipped(const QString& fileName)
{
    const QString path = ReportDefinitionPath(fileName);
    if (!QFileInfo::exists(path))
        return false;
    loadFromFile(path);
    return true;
}

// A title that was set wins, then the definition's file name without its ending, then the report's
// name. The origin of a built-in layout is the report name itself, so it normally falls through to
// the last case.
QString Report::title() const
{
    if (!m_title.isEmpty())
        return m_title;
    if (m_origin.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
        return QFileInfo(m_origin).completeBaseName();
    return m_name;
}

// A report name without a built-in layout yields a report with nothing loaded rather than an
// error.
Report Report::withBuiltInLayout(const QString& reportName)
{
    Report r(reportName);
    const QByteArray layout = BuiltInLayout(reportName);
    if (!layout.isEmpty())
        r.loadFromData(layout, reportName);
    return r;
}

void Report::bindDataSet(const DataSet& dataSet)
{
    // Stored in upper case, as the renderer looks names up, so that definitions may write the name
    // in any case.
    m_dataSets.insert(dataSet.name().toUpper(), dataSet);
}

// Changes each memo of that name on all pages and returns how many there were; case matters. The
// text is still expanded during layout, so square brackets in it count as expressions unless the
// memo disallows them.
int Report::setMemosByName(const QString& name, const QString& text)
{
    int count = 0;
    for (ReportPage& p : m_pages)
        for (Band& b : p.bands)
            for (ReportObject& o : b.objects)
                if (o.kind == ReportObject::Kind::Memo && o.name == name) {
                    o.text = text;
                    ++count;
                }
    return count;
}

// For memos the caller relies on: a name that is not in the definition is an error here, while
// SetReportMemo() passes over it silently.
void Report::setMemo(const QString& name, const QString& text)
{
    if (setMemosByName(name, text) == 0)
        throw ReportError(QStringLiteral("报表定义\"%1\"中没有文本对象\"%2\"")
                              .arg(m_origin.isEmpty() ? m_name : m_origin, name));
}

bool Report::hasMemo(const QString& name) const
{
    for (const ReportPage& p : m_pages)
        for (const Band& b : p.bands)
            for (const ReportObject& o : b.objects)
                if (o.kind == ReportObject::Kind::Memo && o.name == name)
                    return true;
    return false;
}

// The first memo of that name in definition order, with its expressions not yet expanded. An empty
// result can also mean an empty memo; hasMemo() tells the two apart.
QString Report::memoText(const QString& name) const
{
    for (const ReportPage& p : m_pages)
        for (const Band& b : p.bands)
            for (const ReportObject& o : b.objects)
                if (o.kind == ReportObject::Kind::Memo && o.name == name)
                    return o.text;
    return {};
}

void SetReportMemo(Report& report, const QString& componentName, const QString& text)
{
    report.setMemosByName(componentName, text);
}

// Lays a report's pages out: title bands once, page headers and footers on every page, the
// master-data band once per row of its data set, a new page when a band no longer fits.
class Renderer {
public:
    explicit Renderer(const Report& report) : m_report(report), m_canvas(m_doc) {}

    Document run()
    {
        m_doc.title = m_report.title();
        for (const ReportPage& page : m_report.m_pages)
            renderPage(page);
        // Known only after all report pages are laid out, and counted across all of them, so the
        // marks left by expand() are filled in as a second pass.
        const QString total = QString::number(m_doc.pageCount());
        for (Page& p : m_doc.pages)
            for (PageItem& item : p.items)
                if (item.kind == PageItem::Kind::Text && item.text.contains(kTotalPagesMark))
                    item.text.replace(kTotalPagesMark, total);
        return m_doc;
    }

    // The first page alone, laid out as the whole run lays it out; the total page count is
    // not known yet and is left out.
    Document runFirstPage()
    {
        m_doc.title = m_report.title();
        // Makes startPage() throw in place of beginning a second page. By then endPage() has drawn
        // the first page's footers, so the page is complete.
        m_firstPageOnly = true;
        try {
            for (const ReportPage& page : m_report.m_pages)
                renderPage(page);
        } catch (const FirstPageDone&) {
        }
        while (m_doc.pages.size() > 1)
            m_doc.pages.removeLast();
        for (Page& p : m_doc.pages)
            for (PageItem& item : p.items)
                if (item.kind == PageItem::Kind::Text && item.text.contains(kTotalPagesMark))
                    item.text.remove(kTotalPagesMark);
        return m_doc;
    }

private:
    // Thrown by startPage() to leave place() and renderPage() at once; runFirstPage() catches it
    // as its normal end.
    struct FirstPageDone {};

    // Sorts by the band's top, since the order in the definition need not match the design; bands
    // with equal tops keep their definition order. The pointers lead into the report and are not
    // owned.
    QList<const Band*> bandsOf(const ReportPage& page, Band::Type type) const
    {
        QList<const Band*> out;
        for (const Band& b : page.bands)
            if (b.type == type)
                out << &b;
        std::stable_sort(out.begin(), out.end(), [](const Band* a, const Band* b) { return a->top < b->top; });
        return out;
    }

    const DataSet* dataSet(const QString& name) const
    {
        const auto it = m_report.m_dataSets.constFind(name.toUpper());
        return it == m_report.m_dataSets.cend() ? nullptr : &*it;
    }

    // Replaces each bracketed expression by its value, so "[Line#]." in the third row becomes
    // "3.". An expression that cannot be resolved leaves nothing in its place and adds a warning.
    QString expand(const ReportObject& o, const QString& bandDataSet, int row) const
    {
        if (!o.allowExpressions || !o.text.contains(QLatin1Char('[')))
            return o.text;
        // Brackets are excluded inside the match, so of nested ones the innermost pair is taken.
        static const QRegularExpression expr(QStringLiteral("\\[([^\\[\\]]*)\\]"));
        // Accepts Name.Field and Name."Field", where the quoted form may hold spaces and other
        // characters. The Unicode option makes \w match Chinese names as well.
        static const QRegularExpression field(QStringLiteral("^\\s*(\\w+)\\.(?:\"([^\"]+)\"|(\\w+))\\s*$"),
                                              QRegularExpression::UseUnicodePropertiesOption);
        QString out;
        qsizetype last = 0;
        auto it = expr.globalMatch(o.text);
        while (it.hasNext()) {
            const auto m = it.next();
            out += o.text.mid(last, m.capturedStart() - last);
            last = m.capturedEnd();
            const QString inner = m.captured(1).trimmed();
            if (inner == QLatin1String("Page#") || inner == QLatin1String("Page")) {
                // The number of pages begun so far, which runs on across the report's pages.
                out += QString::number(m_doc.pageCount());
            } else if (inner == QLatin1String("TotalPages#") || inner == QLatin1String("TotalPages")) {
                out += kTotalPagesMark;
            } else if (inner == QLatin1String("Date")) {
                out += QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            } else if (inner == QLatin1String("Time")) {
                out += QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
            } else if (inner == QLatin1String("Line#") || inner == QLatin1String("Line")) {
                out += QString::number(row + 1);
            } else if (const auto f = field.match(inner); f.hasMatch()) {
                const QString dsName = f.captured(1).trimmed();
                const QString fieldName = (f.captured(2).isEmpty() ? f.captured(3) : f.captured(2)).trimmed();
                const DataSet* ds = dataSet(dsName);
                if (!ds) {
                    m_report.warn(QStringLiteral("%1：数据集\"%2\"未绑定").arg(o.name, dsName));
                } else if (ds->fieldIndex(fieldName) < 0) {
                    m_report.warn(QStringLiteral("%1：数据集\"%2\"没有字段\"%3\"").arg(o.name, dsName, fieldName));
                } else {
                    // A field of the band's own data set follows the row being placed. A field of
                    // another data set is read from its first row, which suits sets that hold one
                    // record, and lets bands without data show fields.
                    const int r = dsName.compare(bandDataSet, Qt::CaseInsensitive) == 0 ? row : 0;
                    out += DisplayText(ds->value(r, fieldName));
                }
            } else {
                m_report.warn(QStringLiteral("%1：无法计算的表达式 [%2]").arg(o.name, inner));
            }
        }
        out += o.text.mid(last);
        return out;
    }

    // The boxes of a band's objects for one row (relative to the band) and the band's height:
    // a stretching memo grows with its text, and the objects below it move down with it.
    struct BandLayout {
        QList<QRectF> boxes;
        double height = 0;
    };

    // Works in two passes, because a memo may be listed after the objects that it pushes down:
    // first each memo's growth is measured, then the objects are moved and enlarged.
    BandLayout layout(const Band& band, const QList<QString>& texts) const
    {
        BandLayout out;
        out.height = band.height;
        QList<double> growth(band.objects.size(), 0.0);
        for (int i = 0; i < band.objects.size(); ++i) {
            const ReportObject& o = band.objects[i];
            out.boxes << o.box;
            if (!band.stretched || o.kind != ReportObject::Kind::Memo || !o.stretch || !o.visible)
                continue;
            // Measures on a scratch document so that nothing is recorded in the one being laid
            // out.
            Canvas probe(m_scratch);
            probe.setFont(o.font);
            // The gaps have to match those that draw() takes off the box, or the text would wrap
            // differently from how it was measured.
            const double need = probe.wrappedHeight(texts[i], o.box.width() - 2 * kGapX) + 2 * kGapY;
            growth[i] = qMax(0.0, need - o.box.height());
        }
        if (!band.stretched)
            return out;
        for (int i = 0; i < band.objects.size(); ++i) {
            double shift = 0;
            // Takes the largest growth above, not the sum: below two memos side by side that grow
            // by 20 and 30, an object moves by 30. The 0.01 absorbs rounding from the pixel
            // conversion, so that boxes that touch count as one above the other.
            for (int j = 0; j < band.objects.size(); ++j)
                if (j != i && growth[j] > 0 && band.objects[j].box.bottom() <= band.objects[i].box.top() + 0.01)
                    shift = qMax(shift, growth[j]);
            out.boxes[i].translate(0, shift);
            out.boxes[i].setHeight(out.boxes[i].height() + growth[i]);
            // The bracket takes off what the object already overhung in the design, so that this
            // does not enlarge the band. In a band of 50, an object reaching to 60 that grows by
            // 20 ends at 80 and makes the band 70 high; one reaching to 40 that grows by 5 leaves
            // it at 50.
            if (band.objects[i].visible)
                out.height = qMax(out.height, out.boxes[i].bottom() + (band.height - qMax(band.height, band.objects[i].box.bottom())));
        }
        return out;
    }

    // Boxes are relative to the band, so the left margin and the band's top are added here. The
    // fill comes first, then the text, then the frame, so that the fill covers neither.
    void draw(const Band& band, const QList<QString>& texts, double top, const BandLayout& lay)
    {
        const double left = m_page->leftMargin * kUnitsPerMm;
        for (int i = 0; i < band.objects.size(); ++i) {
            const ReportObject& o = band.objects[i];
            if (!o.visible)
                continue;
            const QRectF box = lay.boxes[i].translated(left, top);
            if (o.kind == ReportObject::Kind::Line) {
                m_canvas.setPen(o.frameColor, o.frameWidth);
                m_canvas.drawLine(box.topLeft(), box.bottomRight());
                continue;
            }
            if (o.fill.isValid()) {
                m_canvas.setBrush(o.fill);
                m_canvas.fillRect(box);
            }
            m_canvas.setFont(o.font);
            int flags = int(o.hAlign | o.vAlign);
            if (o.wordWrap)
                flags |= Qt::TextWordWrap;
            m_canvas.drawText(box.adjusted(kGapX, kGapY, -kGapX, -kGapY), flags, texts[i], o.name);
            if (o.frameSides) {
                m_canvas.setPen(o.frameColor, o.frameWidth);
                if (o.frameSides & 1) m_canvas.drawLine(box.topLeft(), box.bottomLeft());
                if (o.frameSides & 2) m_canvas.drawLine(box.topRight(), box.bottomRight());
                if (o.frameSides & 4) m_canvas.drawLine(box.topLeft(), box.topRight());
                if (o.frameSides & 8) m_canvas.drawLine(box.bottomLeft(), box.bottomRight());
            }
        }
    }

    // Keeps one entry per object, empty for lines, because layout() and draw() use the same index
    // for texts and objects.
    QList<QString> textsOf(const Band& band, int row) const
    {
        QList<QString> texts;
        texts.reserve(band.objects.size());
        for (const ReportObject& o : band.objects)
            texts << (o.kind == ReportObject::Kind::Memo ? expand(o, band.dataSet, row) : QString());
        return texts;
    }

    void startPage()
    {
        // Checked before the canvas gets its new page, so the document still holds exactly one
        // page when this throws.
        if (m_firstPageOnly && m_doc.pageCount() > 0)
            throw FirstPageDone();
        m_canvas.newPage(m_page->paperMm);
        m_y = m_page->topMargin * kUnitsPerMm;
        m_pageHasBody = false;
        double footers = 0;
        for (const Band* b : bandsOf(*m_page, Band::Type::PageFooter))
            footers += b->height;
        // The lowest position for body bands. On A4 with a bottom margin of 10 mm and footers of
        // 150 units it is 2870 - 150 = 2720.
        m_bottom = (m_page->paperMm.height() - m_page->bottomMargin) * kUnitsPerMm - footers;
        // Placed as non-body bands, which do not break the page. Otherwise a header that is too
        // high would start a page, place itself again and go on without end.
        for (const Band* b : bandsOf(*m_page, Band::Type::PageHeader))
            place(*b, 0, false);
    }

    // Draws the footers in the space that startPage() kept free. Both use the bands' declared
    // heights, so a footer that stretches does not move the ones after it.
    void endPage()
    {
        double y = m_bottom;
        for (const Band* b : bandsOf(*m_page, Band::Type::PageFooter)) {
            const QList<QString> texts = textsOf(*b, 0);
            const BandLayout lay = layout(*b, texts);
            draw(*b, texts, y, lay);
            y += b->height;
        }
    }

    // Places a band at the running position, first breaking the page when it does not fit.
    void place(const Band& band, int row, bool body)
    {
        const QList<QString> texts = textsOf(band, row);
        const BandLayout lay = layout(band, texts);
        const double h = lay.height;
        // Breaks only when the page already holds a body band. A band higher than the page is
        // therefore drawn beyond the bottom instead of starting pages forever, and StartNewPage on
        // the first band leaves no blank page. With 2720 as the bottom, a band of 50 at 2700 moves
        // on. A data band with StartNewPage gets a page for each row.
        if (body && m_pageHasBody && (band.startNewPage || m_y + h > m_bottom + 0.01)) {
            // The footers must be drawn before the new page begins, since drawing goes to the
            // canvas's current page.
            endPage();
            startPage();
        }
        draw(band, texts, m_y, lay);
        m_y += h;
        if (body)
            m_pageHasBody = true;
    }

    void renderPage(const ReportPage& page)
    {
        // startPage(), endPage() and draw() take the paper size, margins and bands from here, so
        // it is set first.
        m_page = &page;
        startPage();
        // The band's type decides the order, whatever order the definition has. Header bands are
        // placed once before the data and are not repeated on later pages; that is what page
        // headers are for.
        for (const Band* b : bandsOf(page, Band::Type::ReportTitle))
            place(*b, 0, true);
        for (const Band* b : bandsOf(page, Band::Type::Header))
            place(*b, 0, true);
        for (const Band* b : bandsOf(page, Band::Type::MasterData)) {
            int rows = b->rowCount;
            // The data set's row count replaces the declared one. A set that is not bound gives a
            // warning and no rows; an empty one gives no rows either, and no blank line.
            if (!b->dataSet.isEmpty()) {
                const DataSet* ds = dataSet(b->dataSet);
                if (!ds)
                    m_report.warn(QStringLiteral("%1：数据集\"%2\"未绑定").arg(b->name, b->dataSet));
                rows = ds ? ds->rowCount() : 0;
            }
            for (int r = 0; r < rows; ++r)
                place(*b, r, true);
        }
        for (const Band* b : bandsOf(page, Band::Type::Footer))
            place(*b, 0, true);
        for (const Band* b : bandsOf(page, Band::Type::ReportSummary))
            place(*b, 0, true);
        // Finishes the last page; the pages before it were ended in place(). A report page without
        // bands still takes up one sheet.
        endPage();
    }

    const Report& m_report;
    // Must stay declared before m_canvas, which is constructed on it; members are initialized in
    // this order.
    Document m_doc;
    mutable Document m_scratch;
    Canvas m_canvas;
    const ReportPage* m_page = nullptr;
    // The running position and the limit for body bands, both in tenths of a millimetre from the
    // top edge of the paper.
    double m_y = 0;
    double m_bottom = 0;
    bool m_pageHasBody = false;
    bool m_firstPageOnly = false;
};

// Can be called repeatedly: each call lays out from scratch with the memo texts and data bound at
// that moment, and leaves the report unchanged apart from its warnings.
Document Report::prepare() const
{
    if (m_pages.isEmpty())
        throw ReportError(QStringLiteral("报表\"%1\"没有载入定义").arg(m_name));
    return Renderer(*this).run();
}

Document PrepareFirstPage(const Report& report)
{
    if (!report.isLoaded())
        throw ReportError(QStringLiteral("报表\"%1\"没有载入定义").arg(report.name()));
    return Renderer(report).runFirstPage();
}

namespace {
// A static inside a function is created on first use, so it exists even when another file's
// initialization sets the folder.
QString& reportFolderOverride()
{
    static QString folder;
    return folder;
}

bool& builtInDefinitionsUsed()
{
    static bool used = true;
    return used;
}
} // namespace

// The folder set by SetReportFolder() comes first, then "reports" beside the executable, then
// "reports" one level up. The last is returned without checking that it exists.
QString ReportFolder()
{
    if (!reportFolderOverride().isEmpty())
        return reportFolderOverride();
    const QDir exe(QCoreApplication::applicationDirPath());
    if (exe.exists(QStringLiteral("reports")))
        return exe.filePath(QStringLiteral("reports"));
    return QDir::cleanPath(exe.filePath(QStringLiteral("../reports")));
}

// Holds for the whole process. An empty folder brings back the search beside the executable.
void SetReportFolder(const QString& folder)
{
    reportFolderOverride() = folder;
}

void SetBuiltInReportDefinitions(bool used)
{
    builtInDefinitionsUsed() = used;
}

// A file in the report folder wins over the built-in definition of the same name, so a site can
// replace it. When neither exists, the result is the path in the folder, so that a later error
// names the place where the file was expected.
QString ReportDefinitionPath(const QString& fileName)
{
    const QString site = QDir(ReportFolder()).filePath(fileName);
    if (QFileInfo::exists(site) || !builtInDefinitionsUsed())
        return site;
    const QString builtIn = QStringLiteral(":/reports/") + fileName;
    return QFileInfo::exists(builtIn) ? builtIn : site;
}

} // namespace rep
