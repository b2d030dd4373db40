#pragma once

#include "platform/reportengine/Document.h"

#include <QWidget>

class QListWidget;
class QScrollArea;
class QTimer;

namespace rep {

class PageView;

// The page preview: recorded pages shown one at a time with zoom, beside a strip of
// thumbnails. Pages are drawn once by whoever made the document; the preview only shows them.
class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    enum class ZoomMode { Percent, WholePage, PageWidth, PageHeight };

    explicit PreviewWidget(QWidget* parent = nullptr);

    void setDocument(const Document& doc);
    const Document& document() const { return m_doc; }
    int pageCount() const { return m_doc.pageCount(); }
    // 1-based; 0 when there are no pages.
    int currentPage() const { return m_current; }
    // Clamped to 1 .. page count.
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(1); }
    void priorPage() { setCurrentPage(m_current - 1); }
    void nextPage() { setCurrentPage(m_current + 1); }
    void lastPage() { setCurrentPage(pageCount()); }

    void setZoomPercent(int percent);
    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const { return m_mode; }
    // The zoom in force, also for the fitting modes.
    int zoomPercent() const;

    QListWidget* thumbnails() const { return m_thumbs; }

signals:
    void currentPageChanged(int page);
    void zoomChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePageView();
    void renderSomeThumbnails();

    Document m_doc;
    int m_current = 0;
    ZoomMode m_mode = ZoomMode::Percent;
    int m_percent = 100;
    QListWidget* m_thumbs = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
    QTimer* m_thumbTimer = nullptr;
    int m_thumbsDone = 0;
};

} // namespace rep
