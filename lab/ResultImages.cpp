/*
 * Finds the pictures stored with a sample's results and shows them in eight titled boxes.
 * LoadResultImages drives the work: LoadImageRows fetches the rows, PlaceImage decodes a picture
 * and chooses its box and title, and the page then sizes the labels to fit. An item number between
 * 999992 and 999999 identifies a picture and determines both its box and, with the first two
 * letters of the sample number, its title.
 */
#include "lab/ResultImages.h"

#include "app/MessageService.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lab {

// The prefix is compared in upper case. For a sample starting with "XE", item 999997 has index 2
// and gives "SBASO"; 999995 has index 4, where no title is set, and gives "SRET". A prefix found
// in no rule gets the general titles at the end.
QString ImageTitle(const QString& sampleNumber, int item) {
    const QString prefix = sampleNumber.left(2).toUpper();
    // Titles of 999999 down to 999992, then the title of every other item.
    struct Rule {
        const char* prefixes[2];
        // Slots left out of an initialiser are null, which sends the lookup to the title in other.
        const char* titles[8];
        const char* other;
    };
    static const Rule rules[] = {
        {{"AB", "AM"}, {"PLT", "RBC"}, "WBC"},
        {{"KX", nullptr}, {"HPLT", "HRBC"}, "HWBC"},
        {{"XE", nullptr}, {"HPLT", "HRBC", "SBASO", "SDIFF"}, "SRET"},
        {{"XS", nullptr}, {"HPLT", "HRBC", "HWBC"}, "SDIFF"},
        {{"UF", nullptr}, {"HWBC", "HRBC", "SF1", "SF12", "SFL"}, "SFLW"},
        {{"DI", nullptr}, {"B.GI", "A1.GI", "ctl.GD", "E.F", "C.F", "D.RH", "B.GD", "A.GD"}, "A.GD"},
    };
    if (prefix == QLatin1String("FA"))
        return QStringLiteral("粘度-切变率曲线");
    const int index = kLastImageItem - item; // 0 for 999999
    for (const Rule& r : rules) {
        for (const char* p : r.prefixes) {
            if (!p || prefix != QLatin1String(p))
                continue;
            if (index >= 0 && index < 8 && r.titles[index])
                return QString::fromLatin1(r.titles[index]);
            return QString::fromLatin1(r.other);
        }
    }
    if (item == 999999)
        return QStringLiteral("1");
    if (item == 999998)
        return QStringLiteral("2");
    return QStringLiteral("RBCPLT");
}

QList<ImageRow> LoadImageRows(db::Connection& c, const QString& ybh, const QString& pyrq) {
    const db::Params p{{QStringLiteral("YBH"), ybh}, {QStringLiteral("PYRQ"), pyrq}};
    QList<ImageRow> out;
    for (const char* table : {"JY_JYJG00", "JY_JYJG00_TEMP"}) {
        const auto rows = c.rows(QStringLiteral("SELECT BGXMID, PHOTO1 FROM %1 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ "
                                                "AND BGXMID BETWEEN 999992 AND 999999 ORDER BY BGXMID DESC")
                                     .arg(QString::fromLatin1(table)),
                                 p);
        for (const auto& r : rows)
            out << ImageRow{r.value(QStringLiteral("BGXMID")).toInt(), r.value(QStringLiteral("PHOTO1")).toByteArray()};
        // The second table is read only when the first has no image rows, so pictures from the two
        // are never mixed.
        if (!out.isEmpty())
            break;
    }
    return out;
}

ImagePlacement PlaceImage(const ImageRow& row, const QString& sampleNumber, const QString& instrumentText) {
    ImagePlacement place;
    const bool jpeg = instrumentText.contains(QLatin1String("AVE-763"));
    if (row.picture.isEmpty())
        return place; // an image row without a picture shows nothing
    // The instrument text decides which format is tried first, and with it the numbering of the
    // boxes.
    QImage image = QImage::fromData(row.picture, jpeg ? "JPEG" : "GIF");
    if (!image.isNull()) {
        place.image = image;
        if (jpeg) {
            // 999999 to 999994 in the boxes 1 to 6, titled by their box.
            const int box = kLastImageItem - row.item + 1;
            // An item beyond the sixth box, such as 999993 with box 7, gets neither box nor title.
            if (box >= 1 && box <= 6) {
                place.box = box;
                place.title = QString::number(box);
                place.fixedHeight = true;
            }
        } else {
            // Counts up from kFirstImageItem, so higher items go into higher boxes, the reverse of
            // the two other cases.
            place.box = row.item - kFirstImageItem + 1;
            place.title = ImageTitle(sampleNumber, row.item);
        }
        return place;
    }
    // Not in the expected format: read in whatever format the picture is.
    image = QImage::fromData(row.picture);
    if (image.isNull()) {
        // Lets the caller name the item in its error message instead of leaving an unexplained
        // gap.
        place.unreadable = true;
        return place;
    }
    place.image = image;
    place.box = kLastImageItem - row.item + 1; // 999999 in box 1 ... 999992 in box 8
    place.title = ImageTitle(sampleNumber, row.item);
    return place;
}

TResultImagePage::TResultImagePage(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setWidgetResizable(true);
    auto* inner = new QWidget(m_scroll);
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    for (int box = 1; box <= 8; ++box) {
        auto* title = new QLabel(inner);
        title->setObjectName(QStringLiteral("Pan%1").arg(box));
        title->setFrameShape(QFrame::Panel);
        title->setAlignment(Qt::AlignCenter);
        auto* image = new QLabel(inner);
        image->setObjectName(QStringLiteral("Image%1").arg(box));
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Boxes 1 to 4 go down the left column, 5 to 8 down the right, with two grid rows for a
        // title and its image. Box 6 lands in column 1 with its title in row 2 and its image in
        // row 3.
        const int column = box <= 4 ? 0 : 1;
        const int row = (box - 1) % 4;
        grid->addWidget(title, row * 2, column, Qt::AlignTop);
        grid->addWidget(image, row * 2 + 1, column, Qt::AlignTop | Qt::AlignLeft);
        m_titles << title;
        m_images << image;
    }
    // Row 8 lies below the last image row and takes the spare height, which keeps the boxes
    // together at the top.
    grid->setRowStretch(8, 1);
    m_scroll->setWidget(inner);
    outer->addWidget(m_scroll);
    Clear();
}

void TResultImagePage::Clear() {
    for (QLabel* t : m_titles)
        t->clear();
    for (QLabel* i : m_images)
        i->clear();
    ResetImageHeights();
}

// Zero height collapses boxes without a picture, and dropping the minimum width stops an earlier
// wide picture from holding its column open.
void TResultImagePage::ResetImageHeights() {
    for (QLabel* i : m_images) {
        i->setFixedHeight(0);
        i->setMinimumWidth(0);
    }
}

void TResultImagePage::LoadResultImages(db::Connection& c, const QString& ybh, const QString& pyrq,
                                        const QString& instrumentText) {
    // The old pictures go before the query runs, so a failed load cannot leave another sample's
    // images on screen.
    for (QLabel* t : m_titles)
        t->clear();
    for (QLabel* i : m_images)
        i->clear();
    if (ybh.isEmpty()) {
        ResetImageHeights();
        return;
    }
    const QList<ImageRow> rows = LoadImageRows(c, ybh, pyrq);
    ResetImageHeights();
    QStringList unreadable;
    for (const ImageRow& row : rows) {
        const ImagePlacement place = PlaceImage(row, ybh, instrumentText);
        if (place.unreadable)
            unreadable << QString::number(row.item);
        // Also guards the list index below, which is the box number minus 1.
        if (place.box < 1 || place.box > 8)
            continue;
        QLabel* box = m_images[place.box - 1];
        QPixmap pixmap = QPixmap::fromImage(place.image);
        // The width follows in proportion: a picture 400 wide and 280 high becomes 200 by 140.
        if (place.fixedHeight && pixmap.height() != 140)
            pixmap = pixmap.scaledToHeight(140, Qt::SmoothTransformation);
        box->setPixmap(pixmap);
        box->setFixedHeight(place.fixedHeight ? 140 : pixmap.height());
        box->setMinimumWidth(pixmap.width());
        m_titles[place.box - 1]->setText(place.title);
    }
    // Reported once, after the loop, so one bad picture does not hold back the readable ones.
    if (!unreadable.isEmpty())
        ShowError(QStringLiteral("样本%1的图像无法读取（项目%2）。").arg(ybh, unreadable.join(QStringLiteral("、"))));
}

} // namespace lab
