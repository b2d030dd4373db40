#pragma once

#include "platform/db/Connection.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;

// The instrument's pictures of a sample (histograms, scatter plots, curves): result rows of the
// image items 999992 to 999999 with the picture in PHOTO1, shown on the "图像" page.
namespace lab {

constexpr int kFirstImageItem = 999992;
constexpr int kLastImageItem = 999999;

// The title of an image item by the first two characters of the sample number.
QString ImageTitle(const QString& sampleNumber, int item);

struct ImageRow {
    int item = 0;
    QByteArray picture;
};
// The sample's image rows, highest item first: the approved ones, or the working ones when the
// sample has no approved image row.
QList<ImageRow> LoadImageRows(db::Connection& c, const QString& ybh, const QString& pyrq);

// Where a picture goes: the box (1 to 8, 0 none), its title and whether the box keeps the
// fixed height of 140.
struct ImagePlacement {
    int box = 0;
    QString title;
    bool fixedHeight = false;
    QImage image;
    bool unreadable = false;
};
// Decodes the picture from memory: as a GIF (or, for an instrument whose name contains
// "AVE-763", a JPEG) in the place of its kind; a picture not in that format is read in whatever
// format it is and placed as such pictures are; a picture nothing reads is unreadable.
ImagePlacement PlaceImage(const ImageRow& row, const QString& sampleNumber, const QString& instrumentText);

// The page "图像": a scroll box with two columns of four image boxes, each with a title panel
// above it (Image1..Image4 with Pan1..Pan4 on the left, Image5..Image8 with Pan5..Pan8 right).
class TResultImagePage : public QWidget {
    Q_OBJECT
public:
    explicit TResultImagePage(QWidget* parent = nullptr);

    // Empties the titles and pictures, then shows the sample's pictures. Pictures that cannot
    // be read are named in the message box afterwards.
    void LoadResultImages(db::Connection& c, const QString& ybh, const QString& pyrq, const QString& instrumentText);
    // Empties every title and picture.
    void Clear();
    // Boxes without a picture take no room.
    void ResetImageHeights();

    QLabel* image(int box) const { return m_images.value(box - 1); }
    QLabel* title(int box) const { return m_titles.value(box - 1); }

private:
    QScrollArea* m_scroll;
    QList<QLabel*> m_images;
    QList<QLabel*> m_titles;
};

} // namespace lab
