#include "controls/ColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

namespace {

class ColumnFitter : public QObject {
public:
    ColumnFitter(QTableView* view, const QList<int>& widths)
        : QObject(view), m_view(view), m_viewport(view->viewport()), m_widths(widths) {
        setObjectName(QStringLiteral("ColumnFitter"));
        view->viewport()->installEventFilter(this);
    }
    void setWidths(const QList<int>& widths) { m_widths = widths; }

    void fit() {
        QHeaderView* header = m_view->horizontalHeader();
        const int columns = header->count();
        // The viewport's width (it narrows, and the fit runs again, when a vertical bar appears).
        const int room = m_view->viewport()->width();
        if (room <= 0)
            return;
        const QFontMetrics fm = header->fontMetrics();
        QList<int> width(columns, 0), least(columns, 0);
        int total = 0;
        for (int c = 0; c < columns && c < m_widths.size(); ++c) {
            if (m_view->isColumnHidden(c))
                continue;
            const QString title = m_view->model() ? m_view->model()->headerData(c, Qt::Horizontal).toString() : QString();
            least[c] = qMin(m_widths[c], fm.horizontalAdvance(title) + 8);
            width[c] = m_widths[c];
            total += width[c];
        }
        // Narrow the columns that still have room above their least width, in proportion to that
        // room, until the columns fit or none can give more.
        while (total > room) {
            int slack = 0;
            for (int c = 0; c < columns; ++c)
                slack += width[c] - least[c];
            if (slack <= 0)
                break;
            const int excess = total - room;
            int taken = 0;
            for (int c = 0; c < columns; ++c) {
                const int give = qMin(width[c] - least[c], (excess * (width[c] - least[c]) + slack - 1) / slack);
                width[c] -= give;
                taken += give;
            }
            total -= taken;
            if (taken == 0)
                break;
        }
        for (int c = 0; c < columns && c < m_widths.size(); ++c)
            if (!m_view->isColumnHidden(c))
                header->resizeSection(c, width[c]);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The viewport is known by its address: while the view is being destroyed its events
        // still come here, and the view is no table view any more.
        if (watched == m_viewport && event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    QTableView* m_view;
    const QObject* m_viewport;
    QList<int> m_widths;
};

ColumnFitter* fitterOf(QTableView* view) {
    return view->findChild<ColumnFitter*>(QStringLiteral("ColumnFitter"), Qt::FindDirectChildrenOnly);
}

} // namespace

void FitColumnsToView(QTableView* view, const QList<int>& widths) {
    ColumnFitter* fitter = fitterOf(view);
    if (fitter)
        fitter->setWidths(widths);
    else
        fitter = new ColumnFitter(view, widths);
    fitter->fit();
}

void RefitColumns(QTableView* view) {
    if (ColumnFitter* fitter = fitterOf(view))
        fitter->fit();
}
