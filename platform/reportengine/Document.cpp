/*
 * Records drawing calls as page items and paints them later at any scale. Canvas adds each item to
 * the last page with a copy of the font, pen or brush set at that moment, so later changes leave
 * recorded items alone. PaintPage replays the items in order, later ones over earlier ones.
 * FontSpec serves both sides: metrics() measures in page units during layout, toQFont() sizes the
 * font for the device.
 */
#include "platform/reportengine/Document.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPen>

namespace rep {

namespace {

// A paint device of 254 dots per inch: one pixel is one page unit, so metrics come out in units.
const QImage& measureDevice()
{
    static const QImage image = [] {
        QImage img(4, 4, QImage::Format_ARGB32);
        // 10000 dots per metre are 10 per millimetre, the same as kUnitsPerMm; the two must change
        // together.
        img.setDotsPerMeterX(10000);
        img.setDotsPerMeterY(10000);
        return img;
    }();
    return image;
}

} // namespace

void InstallFontSubstitutes()
{
    // The static initialiser makes this run once, at the first use of a font. The font database
    // needs the GUI application to exist by then.
    static const bool done = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString& name : {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体")})
            if (!families.contains(name))
                QFont::insertSubstitutions(name, {QStringLiteral("WenQuanYi Zen Hei Mono"),
                                                  QStringLiteral("Noto Sans Mono CJK SC"),
                                                  QStringLiteral("WenQuanYi Zen Hei")});
        return true;
    }();
    Q_UNUSED(done);
}

QFont FontSpec::toQFont(double unitsToDevice) const
{
    InstallFontSubstitutes();
    QFont f(family);
    // 9 points at scale 1 are 9 * 254 / 72 = 31.75, rounded to 32 pixels. The lower bound of 1 is
    // there because Qt refuses a pixel size of zero.
    f.setPixelSize(qMax(1, qRound(pointSize * kUnitsPerPoint * unitsToDevice)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    return f;
}

QFontMetricsF FontSpec::metrics() const
{
    InstallFontSubstitutes();
    QFont f(family);
    // The point size is resolved at the measuring image's 254 dots per inch, which makes the
    // results page units.
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return QFontMetricsF(f, &measureDevice());
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem& item : items)
        if (item.kind == PageItem::Kind::Text)
            out << item.text;
    return out;
}

// The pointer leads into the page's own list, so it must not be kept once items are added or the
// page goes away. The same holds for findText.
const PageItem* Page::findByName(const QString& name) const
{
    for (const PageItem& item : items)
        if (item.kind == PageItem::Kind::Text && item.name == name)
            return &item;
    return nullptr;
}

const PageItem* Page::findText(const QString& fragment) const
{
    for (const PageItem& item : items)
        if (item.kind == PageItem::Kind::Text && item.text.contains(fragment))
            return &item;
    return nullptr;
}

Page& Canvas::newPage(QSizeF sizeMm)
{
    Page p;
    p.sizeMm = sizeMm;
    m_doc.pages.append(p);
    // The reference is valid only until another page is added, since the list may then move its
    // pages.
    return m_doc.pages.last();
}

Page& Canvas::page()
{
    // Drawing without a page begins an A4 portrait page, so a caller that wants another size calls
    // newPage first.
    if (m_doc.pages.isEmpty())
        newPage({210, 297});
    return m_doc.pages.last();
}

void Canvas::drawText(const QRectF& box, int flags, const QString& text, const QString& name)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.box = box;
    item.text = text;
    item.font = m_font;
    item.flags = flags;
    item.name = name;
    page().items.append(item);
}

void Canvas::drawLine(const QPointF& from, const QPointF& to)
{
    PageItem item;
    item.kind = PageItem::Kind::Line;
    item.line = QLineF(from, to);
    item.color = m_penColor;
    item.penWidth = m_penWidth;
    page().items.append(item);
}

void Canvas::fillRect(const QRectF& box)
{
    PageItem item;
    item.kind = PageItem::Kind::Fill;
    item.box = box;
    item.color = m_brush;
    page().items.append(item);
}

void Canvas::drawRect(const QRectF& box)
{
    // The sides are recorded as four separate lines, so a rectangle takes four items and does not
    // cover what lies inside it.
    drawLine(box.topLeft(), box.topRight());
    drawLine(box.topRight(), box.bottomRight());
    drawLine(box.bottomRight(), box.bottomLeft());
    drawLine(box.bottomLeft(), box.topLeft());
}

double Canvas::textWidth(const QString& text) const
{
    return m_font.metrics().horizontalAdvance(text);
}

double Canvas::lineHeight() const
{
    return m_font.metrics().height();
}

double Canvas::wrappedHeight(const QString& text, double width) const
{
    if (text.isEmpty())
        return 0;
    // The huge height keeps the box from limiting the result, and the lower bound on the width
    // lets a column of zero or negative width still be measured.
    const QRectF r = m_font.metrics().boundingRect(QRectF(0, 0, qMax(1.0, width), 1e7),
                                                   Qt::TextWordWrap, text);
    return r.height();
}

void PaintPage(QPainter& painter, const Page& page, double s, QPointF origin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Scales first and then shifts, so the origin is in device pixels. At 300 dots per inch s is
    // 300 / 254, and a point 100 units (10 mm) from the edge lands about 118 pixels from the
    // origin.
    auto map = [&](QPointF p) { return origin + p * s; };
    auto mapRect = [&](const QRectF& r) { return QRectF(map(r.topLeft()), r.size() * s); };
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Fill:
            painter.fillRect(mapRect(item.box), item.color);
            break;
        case PageItem::Kind::Line: {
            QPen pen(item.color);
            // Keeps thin lines visible at small scales: a 2-unit pen at scale 0.2 would be 0.4
            // pixels wide and is drawn with 0.5.
            pen.setWidthF(qMax(0.5, item.penWidth * s));
            // A square cap extends each end by half the pen width, which closes the corners where
            // the sides of a rectangle meet.
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(QLineF(map(item.line.p1()), map(item.line.p2())));
            break;
        }
        case PageItem::Kind::Text:
            // The pixel size is rounded for each scale, so painted text can be slightly wider or
            // narrower than the layout measured.
            painter.setFont(item.font.toQFont(s));
            painter.setPen(item.font.color);
            painter.drawText(mapRect(item.box), item.flags, item.text);
            break;
        }
    }
    painter.restore();
}

} // namespace rep
