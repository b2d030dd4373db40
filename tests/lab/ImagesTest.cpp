// The instrument's pictures on the page "图像": titles by sample-number prefix, placement by
// format, approved pictures before working ones, and pictures decoded from memory.
#include "lab/ResultImages.h"
#include "lab/UnitJY_jyjgcl_NEW.h"
#include "tests/lab/LabWindowFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QBuffer>
#include <QDate>
#include <QLabel>
#include <QTabWidget>

using namespace lab;

namespace {

// Builds a one-colour picture and returns it encoded, without touching the disk: the buffer writes
// straight into data, so the array holds the finished bytes after the save. The format must be one
// that Qt can write; Qt reads GIF but does not write it, so the placement test brings its GIF as
// bytes.
QByteArray Encoded(const char* format, QColor colour = Qt::red) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

// The same item number means different pictures on different instruments: 999999 is PLT for AB,
// HPLT for KX and XE, HWBC for UF and plain 1 for LX.
TEST(ResultImageTitles, FollowTheSampleNumberPrefix) {
    struct Case {
        const char* sample;
        int item;
        const char* title;
    } cases[] = {
        {"AB0001", 999999, "PLT"},    {"AM0001", 999998, "RBC"},   {"AB0001", 999995, "WBC"},
        {"KX0001", 999999, "HPLT"},   {"KX0001", 999992, "HWBC"},  {"XE0001", 999999, "HPLT"},
        {"XE0001", 999997, "SBASO"},  {"XE0001", 999996, "SDIFF"}, {"XE0001", 999993, "SRET"},
        {"XS0001", 999997, "HWBC"},   {"XS0001", 999996, "SDIFF"}, {"UF0001", 999999, "HWBC"},
        {"UF0001", 999995, "SFL"},    {"UF0001", 999994, "SFLW"},  {"DI0001", 999994, "D.RH"},
        {"DI0001", 999992, "A.GD"},   {"DI0001", 999997, "ctl.GD"}, {"FA0001", 999993, "粘度-切变率曲线"},
        {"LX0001", 999999, "1"},      {"LX0001", 999998, "2"},     {"LX0001", 999997, "RBCPLT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageTitle(QString::fromLatin1(c.sample), c.item), QString::fromUtf8(c.title)) << c.sample << " " << c.item;
}

TEST(ResultImagePlacement, ByFormatAndInstrument) {
    // A GIF of an ordinary instrument: 999992 in box 1 up to 999999 in box 8.
    QByteArray gif;
    {
        // The smallest GIF: one white pixel.
        gif = QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
    }
    // 999997 is the sixth number counted up from 999992, hence box 6.
    ImagePlacement p = PlaceImage({999997, gif}, QStringLiteral("XE0001"), QStringLiteral("XE|血细胞分析仪"));
    EXPECT_EQ(p.box, 6);
    EXPECT_EQ(p.title, QStringLiteral("SBASO"));
    EXPECT_FALSE(p.fixedHeight);
    // "AVE-763" delivers JPEGs: 999996 in box 4 titled "4", at the fixed height.
    p = PlaceImage({999996, Encoded("JPEG")}, QStringLiteral("AV0001"), QStringLiteral("AV|AVE-763尿沉渣"));
    // 999996 is the fourth number counted down from 999999, while the upward count used for a GIF
    // would give box 5.
    EXPECT_EQ(p.box, 4);
    EXPECT_EQ(p.title, QStringLiteral("4"));
    EXPECT_TRUE(p.fixedHeight);
    // A picture in another format is read as it is: 999999 in box 1, 999992 in box 8.
    p = PlaceImage({999999, Encoded("PNG")}, QStringLiteral("XE0001"), QStringLiteral("XE|血细胞分析仪"));
    EXPECT_EQ(p.box, 1);
    EXPECT_EQ(p.title, QStringLiteral("HPLT"));
    EXPECT_FALSE(p.image.isNull());
    p = PlaceImage({999992, Encoded("BMP")}, QStringLiteral("XE0001"), QStringLiteral("XE|血细胞分析仪"));
    EXPECT_EQ(p.box, 8);
    p = PlaceImage({999995, QByteArray("not a picture")}, QStringLiteral("XE0001"), QStringLiteral("XE|血细胞分析仪"));
    EXPECT_TRUE(p.unreadable);
    // Box 0 lies outside the page's boxes 1 to 8, so bytes that cannot be decoded are given no
    // place.
    EXPECT_EQ(p.box, 0);
}

TEST_F(LabWindow, ImagePageShowsTheDemoSamplesPictures) {
    open();
    w->selectInstrument(QStringLiteral("XE"));
    // The titles expected below belong to this sample, so the test stops here if another one is
    // current.
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("XE0001"));
    auto* pc = w->findChild<QTabWidget*>(QStringLiteral("PC"));
    pc->setCurrentIndex(1);
    TResultImagePage* page = w->imagePage();
    // In box order from 1 to 8, an empty title standing for a box without a picture; such a box
    // must also shrink to height 0.
    const QStringList titles{"", "", "", "SRET", "SDIFF", "SBASO", "HRBC", "HPLT"};
    for (int box = 1; box <= 8; ++box) {
        SCOPED_TRACE(box);
        EXPECT_EQ(page->title(box)->text(), titles[box - 1]);
        EXPECT_EQ(page->image(box)->pixmap().isNull(), titles[box - 1].isEmpty());
        if (titles[box - 1].isEmpty())
            EXPECT_EQ(page->image(box)->maximumHeight(), 0);
    }
    EXPECT_EQ(page->image(8)->pixmap().size(), QSize(180, 110));
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());

    // An approved sample shows its approved pictures only, even with working ones beside them.
    pc->setCurrentIndex(0);
    // The tab was turned back first because QTabWidget signals a page change only when the index
    // really changes; otherwise the turn to page 1 below would signal nothing.
    w->selectInstrument(QStringLiteral("UF"));
    w->setViewMode(ModeApproved);
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("UF0001"));
    // In the placement test a picture of this number that is not a GIF lands in box 8, the box
    // whose approved title HWBC is checked below, so a working picture shown there would be
    // noticed.
    conn().exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, BGXMID, PHOTO1) VALUES (0, 'UF0001', :P, 999992, :IMG)"),
                {{QStringLiteral("P"), today()}, {QStringLiteral("IMG"), Encoded("PNG")}});
    conn().commit();
    pc->setCurrentIndex(1);
    EXPECT_EQ(page->title(8)->text(), QStringLiteral("HWBC"));
    EXPECT_EQ(page->title(4)->text(), QStringLiteral("SFL"));
    EXPECT_TRUE(page->image(1)->pixmap().isNull());
    EXPECT_TRUE(page->title(1)->text().isEmpty());
    // A sample without pictures shows empty boxes.
    pc->setCurrentIndex(0);
    // Coming from UF, whose boxes were filled, this also proves that the old titles are cleared.
    w->selectInstrument(QStringLiteral("LX"));
    pc->setCurrentIndex(1);
    for (int box = 1; box <= 8; ++box)
        EXPECT_TRUE(page->title(box)->text().isEmpty());
}
