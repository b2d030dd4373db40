/*
 * Composes report definitions as XML text, each with one page and one title band. BuiltInLayout
 * chooses paper size, memo names and captions by report name, form() places them from the top
 * down, and memo() writes the single element. Value memos are written empty under fixed names, so
 * that the values can be set by name afterwards; the names must stay as they are. An unknown
 * report name gives an empty array.
 */
#include "platform/reportengine/Report.h"

#include <QList>

// The layouts the data module's two report objects carry when their definition files are
// missing: plain forms that hold every memo the blood-bank printing routines set.
namespace rep {

namespace {

struct Field {
    const char* caption; // fixed text left of the value; empty for a value across the row
    const char* memo;
};

QString xmlText(const QString& s)
{
    QString out = s.toHtmlEscaped();
    // An XML parser turns a plain line break inside an attribute into a space, hence the character
    // references. They are put in after the escaping, which would otherwise escape their
    // ampersands.
    out.replace(QLatin1Char('\n'), QStringLiteral("&#13;&#10;"));
    return out;
}

// Only the text is escaped; name and extra must already be valid XML. The last two values are
// filled in by one arg call, so a percent sign with a digit in the extra attributes is not taken
// for the text's place.
QString memo(const QString& name, double left, double top, double width, double height,
             const QString& text, const QString& extra = {})
{
    return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"%3\" Width=\"%4\" Height=\"%5\" "
                          "Font.Name=\"宋体\" Font.Height=\"-12\" %6 Text=\"%7\"/>")
        .arg(name).arg(left).arg(top).arg(width).arg(height).arg(extra, xmlText(text));
}

// A title memo, then the fields two to a row under it (a field without caption takes a row).
QByteArray form(double paperW, double paperH, const QString& title, const QString& numberMemo,
                const QList<Field>& fields, const QString& rowsMemo)
{
    // The paper is in millimetres and the memos in 1/96 inch. The 20 is the left and right margin
    // written below: paper 200 wide gives 180 * 96 / 25.4, about 680.
    const double width = (paperW - 20) * 96 / 25.4;
    QString band;
    band += memo(title, 0, 0, width, 30, {}, QStringLiteral("Font.Style=\"1\" HAlign=\"haCenter\" VAlign=\"vaCenter\" Font.Size=\"16\""));
    double top = 34;
    if (!numberMemo.isEmpty()) {
        band += memo(numberMemo, width - 200, top, 200, 18, {}, QStringLiteral("HAlign=\"haRight\""));
        top += 20;
    }
    const double half = width / 2;
    int col = 0;
    int index = 0;
    for (const Field& f : fields) {
        const QString caption = QString::fromUtf8(f.caption);
        if (caption.isEmpty()) {
            // A field across the row must not cover a left half already filled, so that row is
            // closed first.
            if (col == 1) {
                top += 20;
                col = 0;
            }
            band += memo(QString::fromUtf8(f.memo), 0, top, width, 18, {});
            top += 20;
            continue;
        }
        // The caption takes 80 and the value starts at 82; with a width of half - 86 the value
        // ends 4 short of the next column.
        const double x = col * half;
        band += memo(QStringLiteral("Label%1").arg(++index), x, top, 80, 18, caption, QStringLiteral("HAlign=\"haRight\""));
        band += memo(QString::fromUtf8(f.memo), x + 82, top, half - 86, 18, {},
                     QStringLiteral("Frame.Typ=\"8\""));
        if (++col == 2) {
            col = 0;
            top += 20;
        }
    }
    // An odd number of captioned fields leaves the last row half filled; it still takes its
    // height.
    if (col)
        top += 20;
    if (!rowsMemo.isEmpty()) {
        band += memo(rowsMemo, 0, top, width, 40, {}, QStringLiteral("StretchMode=\"smActualHeight\" Frame.Typ=\"15\""));
        top += 44;
    }
    // By now `top` has grown to the height of the band. The band is inserted last, so no later arg
    // call can replace markers inside it.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<TfrxReport Version=\"3.23.9\" ScriptLanguage=\"PascalScript\">"
        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"%1\" PaperHeight=\"%2\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
        "<TfrxReportTitle Name=\"ReportTitle1\" Top=\"0\" Height=\"%3\" Stretched=\"True\">%4</TfrxReportTitle>"
        "</TfrxReportPage></TfrxReport>")
        .arg(paperW).arg(paperH).arg(top).arg(band);
    return xml.toUtf8();
}

} // namespace

QByteArray BuiltInLayout(const QString& reportName)
{
    if (reportName == QLatin1String("frxReport1")) {
        // The number memo moves the first row to 54; fourteen captioned fields make seven rows,
        // down to 194, and four full-width ones bring the band to 274.
        return form(200, 130, QStringLiteral("Memo1"), QStringLiteral("Memo37"),
                    {{"病历号:", "Memo15"}, {"姓名:", "Memo16"}, {"性别:", "Memo17"}, {"年龄:", "Memo18"},
                     {"血型:", "Memo19"}, {"床号:", "Memo22"}, {"科室:", "Memo20"}, {"病区:", "Memo21"},
                     {"输血性质:", "Memo23"}, {"供血者血型:", "Memo25"}, {"献血者:", "Memo24"},
                     {"血袋号:", "Memo26"}, {"血量:", "Memo27"}, {"取血时间:", "Memo39"},
                     {"", "Memo28"}, {"", "Memo29"}, {"", "Memo30"}, {"", "Memo31"}},
                    {});
    }
    if (reportName == QLatin1String("frxReport2")) {
        // With no number memo the rows start at 34; eight fields end at 114, and the rows memo
        // with its spacing makes the band 158 high.
        return form(180, 135, QStringLiteral("Memo34"), {},
                    {{"输血日期:", "Memo61"}, {"姓名:", "Memo36"}, {"性别:", "Memo38"}, {"科室:", "Memo42"},
                     {"床号:", "Memo44"}, {"病历号:", "Memo46"}, {"血型:", "Memo48"}, {"临床诊断:", "Memo50"}},
                    QStringLiteral("Memo1"));
    }
    return {};
}

} // namespace rep
