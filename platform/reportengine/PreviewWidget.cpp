/*
 * Shows one page of a laid-out document at a chosen or fitted zoom, beside a strip of thumbnails.
 * A new document is copied into the widget and the strip gets blank icons, which a timer then
 * fills in batches from the event loop. Page changes from the strip and from callers meet in
 * setCurrentPage(), while zoom changes and resizing go straight to updatePageView(). That method
 * gives the page view a pointer into the widget's own copy, so it has to run again whenever the
 * document is replaced.
 */
#include "platform/reportengine/PreviewWidget.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace rep {

namespace {
constexpr int kThumbWidth = 96;

// Page units are tenths of a millimetre, 254 to the inch: at 96 dpi an A4 width of 2100 units is
// about 794 pixels.
double screenUnitsToPixels(const QWidget* w)
{
    return w->logicalDpiX() / 254.0;
}
} // namespace

class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }

    // Hides QWidget::show(). The page is not owned and must stay in place until the next call;
    // null leaves just the dark background.
    void show(const Page* page, double scale)
    {
        m_page = page;
        m_scale = scale;
        const QSizeF s = page ? page->sizeUnits() * scale : QSizeF(0, 0);
        setFixedSize(QSize(qCeil(s.width()) + 2 * kMargin, qCeil(s.height()) + 2 * kMargin));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (!m_page)
            return;
        const QSizeF s = m_page->sizeUnits() * m_scale;
        const QRectF paper(kMargin, kMargin, s.width(), s.height());
        p.fillRect(paper.translated(3, 3), Qt::gray);
        p.fillRect(paper, Qt::white);
        PaintPage(p, *m_page, m_scale, paper.topLeft());
    }

private:
    static constexpr int kMargin = 10;
    const Page* m_page = nullptr;
    double m_scale = 1;
};

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_thumbs = new QListWidget(this);
    m_thumbs->setObjectName(QStringLiteral("ThumbnailPreview1"));
    m_thumbs->setViewMode(QListView::IconMode);
    m_thumbs->setFlow(QListView::TopToBottom);
    m_thumbs->setWrapping(false);
    m_thumbs->setMovement(QListView::Static);
    m_thumbs->setIconSize(QSize(kThumbWidth, kThumbWidth * 3 / 2));
    m_thumbs->setFixedWidth(kThumbWidth + 40);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PrintPreview1"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    m_scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(m_thumbs);
    layout->addWidget(m_scroll, 1);
    m_thumbTimer = new QTimer(this);
    m_thumbTimer->setInterval(0);
    connect(m_thumbTimer, &QTimer::timeout, this, &PreviewWidget::renderSomeThumbnails);
    // setCurrentPage() blocks the list's signals while it moves the row itself, so this does not
    // call back into it. The row is -1 when nothing is selected.
    connect(m_thumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            setCurrentPage(row + 1);
    });
}

void PreviewWidget::setDocument(const Document& doc)
{
    m_doc = doc;
    m_thumbs->blockSignals(true);
    m_thumbs->clear();
    QPixmap blank(kThumbWidth, kThumbWidth * 3 / 2);
    blank.fill(Qt::white);
    for (int i = 0; i < m_doc.pageCount(); ++i)
        new QListWidgetItem(QIcon(blank), QString::number(i + 1), m_thumbs);
    m_thumbs->blockSignals(false);
    m_thumbsDone = 0;
    // With 0 here, setCurrentPage(1) does not return early when the previous document also stood
    // on page 1.
    m_current = 0;
    if (m_doc.pageCount() > 0) {
        m_thumbTimer->start();
        setCurrentPage(1);
    } else {
        // setCurrentPage() does nothing for an empty document, so the old page pointer is dropped
        // and the change is announced here.
        updatePageView();
        emit currentPageChanged(0);
    }
}

void PreviewWidget::renderSomeThumbnails()
{
    // A few at a time, so that a long document shows its first page at once.
    for (int n = 0; n < 8 && m_thumbsDone < m_doc.pageCount(); ++n, ++m_thumbsDone) {
        const Page& page = m_doc.pages[m_thumbsDone];
        // Fits the width: an A4 page of 2100 x 2970 units becomes about 96 x 136 pixels. The lower
        // bound of 1 avoids a division by zero.
        const double scale = kThumbWidth / qMax(1.0, page.sizeUnits().width());
        QPixmap pix(qMax(1, qCeil(page.sizeUnits().width() * scale)), qMax(1, qCeil(page.sizeUnits().height() * scale)));
        pix.fill(Qt::white);
        QPainter p(&pix);
        PaintPage(p, page, scale);
        p.end();
        if (auto* item = m_thumbs->item(m_thumbsDone))
            item->setIcon(QIcon(pix));
    }
    if (m_thumbsDone >= m_doc.pageCount())
        m_thumbTimer->stop();
}

void PreviewWidget::setCurrentPage(int page)
{
    if (m_doc.isEmpty())
        return;
    // Clamping lets priorPage() on page 1 ask for page 0 and end up where it was, without a
    // signal.
    page = qBound(1, page, m_doc.pageCount());
    if (page == m_current)
        return;
    m_current = page;
    m_thumbs->blockSignals(true);
    m_thumbs->setCurrentRow(page - 1);
    m_thumbs->blockSignals(false);
    updatePageView();
    emit currentPageChanged(page);
}

void PreviewWidget::setZoomPercent(int percent)
{
    m_mode = ZoomMode::Percent;
    m_percent = qBound(5, percent, 800);
    updatePageView();
    emit zoomChanged();
}

void PreviewWidget::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    updatePageView();
    emit zoomChanged();
}

// In a fitting mode the result follows from the current page and the viewport. With 824 x 624
// pixels at 96 dpi, A4 gives 800 / 794 for the width and 600 / 1123 for the height, so PageWidth
// yields 100 and WholePage 53.
int PreviewWidget::zoomPercent() const
{
    if (m_mode == ZoomMode::Percent || m_doc.isEmpty() || m_current < 1)
        return m_percent;
    const QSizeF page = m_doc.pages[m_current - 1].sizeUnits() * screenUnitsToPixels(this);
    // Has to exceed the page view's margins, 10 pixels on each side, or a fitted page would bring
    // up scroll bars.
    const QSize area = m_scroll->viewport()->size() - QSize(24, 24);
    const double w = area.width() / qMax(1.0, page.width());
    const double h = area.height() / qMax(1.0, page.height());
    const double f = m_mode == ZoomMode::PageWidth ? w : m_mode == ZoomMode::PageHeight ? h : qMin(w, h);
    return qMax(5, int(f * 100));
}

void PreviewWidget::updatePageView()
{
    const Page* page = (m_current >= 1 && m_current <= m_doc.pageCount()) ? &m_doc.pages[m_current - 1] : nullptr;
    m_view->show(page, zoomPercent() / 100.0 * screenUnitsToPixels(this));
}

void PreviewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_mode != ZoomMode::Percent)
        updatePageView();
}

} // namespace rep
