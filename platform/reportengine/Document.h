#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace rep {

// Everything on a recorded page is in tenths of a millimetre from the paper's top left corner.
constexpr double kUnitsPerMm = 10.0;
// One typographic point in page units.
constexpr double kUnitsPerPoint = 254.0 / 72.0;

// Where the machine lacks "宋体", texts in it take a font whose Latin letters are half as wide
// as its Chinese ones, as the documents' padded columns expect.
void InstallFontSubstitutes();

struct FontSpec {
    QString family = QStringLiteral("宋体");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;

    // The font sized for a device that has `unitsToDevice` device pixels per page unit.
    QFont toQFont(double unitsToDevice = 1.0) const;
    // Metrics in page units.
    QFontMetricsF metrics() const;
    bool operator==(const FontSpec&) const = default;
};

// One drawn thing: a text in a box, a line, or a filled rectangle.
struct PageItem {
    enum class Kind { Text, Line, Fill };
    Kind kind = Kind::Text;
    QRectF box;      // Text and Fill
    QLineF line;     // Line
    QString text;    // Text
    FontSpec font;   // Text
    int flags = 0;   // Text: Qt::Alignment | Qt::TextWordWrap
    QColor color = Qt::black; // Line and Fill
    double penWidth = 2;      // Line, page units
    QString name;    // the object that drew it, when known (a memo's name)
};

struct Page {
    QSizeF sizeMm{210, 297};
    QList<PageItem> items;

    QSizeF sizeUnits() const { return sizeMm * kUnitsPerMm; }
    bool landscape() const { return sizeMm.width() > sizeMm.height(); }
    // The texts in drawing order; what tests and exports read.
    QStringList texts() const;
    // The first text item drawn by the named object, or nullptr.
    const PageItem* findByName(const QString& name) const;
    // The first text item whose text contains the fragment, or nullptr.
    const PageItem* findText(const QString& fragment) const;
};

// A recorded document: pages drawn once, then shown, printed or exported as often as needed.
class Document {
public:
    QString title;
    QList<Page> pages;

    int pageCount() const { return pages.size(); }
    bool isEmpty() const { return pages.isEmpty(); }
};

// Draws onto the page that was last added. Positions and sizes in page units.
class Canvas {
public:
    explicit Canvas(Document& doc) : m_doc(doc) {}

    // Begins a new page of the given paper size (mm, as laid: landscape is wider than high).
    Page& newPage(QSizeF sizeMm);
    Page& page();

    void setFont(const FontSpec& font) { m_font = font; }
    const FontSpec& font() const { return m_font; }
    void setPen(const QColor& color, double width) { m_penColor = color; m_penWidth = width; }
    void setBrush(const QColor& color) { m_brush = color; }

    void drawText(const QRectF& box, int flags, const QString& text, const QString& name = {});
    void drawLine(const QPointF& from, const QPointF& to);
    // Fills with the brush (no outline).
    void fillRect(const QRectF& box);
    // The four sides with the pen.
    void drawRect(const QRectF& box);

    // Measures in page units with the current font.
    double textWidth(const QString& text) const;
    double lineHeight() const;
    // The height the text needs in a box of the given width, wrapped by words.
    double wrappedHeight(const QString& text, double width) const;

private:
    Document& m_doc;
    FontSpec m_font;
    QColor m_penColor = Qt::black;
    double m_penWidth = 2;
    QColor m_brush = Qt::white;
};

// Paints a recorded page onto a painter whose device has `unitsToDevice` pixels per page unit,
// with `origin` (device pixels) as the paper's top left corner.
void PaintPage(QPainter& painter, const Page& page, double unitsToDevice, QPointF origin = {});

} // namespace rep
