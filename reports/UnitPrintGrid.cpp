/*
 * Copies a table view or decision grid onto a spreadsheet-like sheet and shows it in a dialog
 * where the user can format, save, reopen and print it. PrintGrid fills GridData and then runs the
 * dialog; the first show event calls FillSheet, which turns GridData into cells of Book. Book is
 * the state everything shares: the view displays it, the format commands change its selected
 * cells, and saving and printing read it. FillSheet works from top to bottom, since the row where
 * one part ends is where the next begins. The template path and the hook are process-wide and
 * apply to every window.
 */
#include "reports/UnitPrintGrid.h"

#include "app/Helpers.h"
#include "app/MessageService.h"
#include "controls/DbGridEhFilter.h"
#include "controls/DecisionGrid.h"
#include "platform/reportengine/Output.h"
#include "platform/sheet/SheetPrint.h"
#include "platform/sheet/SheetView.h"
#include "platform/text/Gbk.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using sheet::HAlign;
using sheet::NumberFormat;
using sheet::Range;
using sheet::VAlign;

namespace {

// A row can be at most 409 points high.
constexpr int kMaxRowTwips = 8180;

// Returns a reference to a function-local static, so the getter and the setter work on one value
// and it is constructed on first use, whatever order the program's other statics start in.
QString& templateOverride()
{
    static QString path;
    return path;
}

// An empty function means that no hook is installed; PrintGrid tests for that before it decides
// whether to show the window.
std::function<void(TfrmPrintGrid&)>& printGridHook()
{
    static std::function<void(TfrmPrintGrid&)> hook;
    return hook;
}

// Qt reports a point size of -1 for a font whose size was set in pixels, so 9 points stands in for
// it and the sheet is not given a negative size.
double pointSize(const QFont& f)
{
    return f.pointSizeF() > 0 ? f.pointSizeF() : 9;
}

} // namespace

// Works out the sums once, at the time of the call; later changes in the model do not reach the
// footer. With no grid or no model each requested entry still gets a value, 0, so the list keeps
// one value per entry.
GridFooter GridFooter::fromModel(const QTableView* grid, const QList<QPair<int, Kind>>& sums,
                                 const QMap<int, QString>& texts)
{
    GridFooter f;
    f.sumListActive = true;
    const QAbstractItemModel* m = grid ? grid->model() : nullptr;
    for (const auto& [col, kind] : sums) {
        f.columns[col].kind = kind;
        double value = 0;
        if (m) {
            for (int r = 0; r < m->rowCount(); ++r) {
                if (kind == Kind::Count)
                    value += 1;
                else
                    value += m->index(r, col).data(Qt::DisplayRole).toString().trimmed().toDouble();
            }
        }
        f.sumList << value;
    }
    // Runs after the sums, so a text given for a column replaces the kind set for it above.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        f.columns[it.key()] = Column{Kind::Text, it.value()};
    return f;
}

// Example: 80 bytes over a width of 12400 with 400 twips a line gives 12400 / 310 = 40 bytes a
// line, 80 / 40 = 2 lines, and 2 * 400 + 400 = 1200 twips. The extra line also covers the
// remainder that the integer division drops.
int TextRowHeight(int byteLength, int totalWidth, int lineTwips)
{
    const int bytesPerLine = qMax(1, totalWidth / 310);
    // The product is formed in 64 bits, so a very long text reaches the limit below instead of
    // overflowing an int.
    const qint64 h = qint64(byteLength / bytesPerLine) * lineTwips + lineTwips;
    return int(qMin<qint64>(h, kMaxRowTwips));
}

TfrmPrintGrid::TfrmPrintGrid(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintGrid"));
    buildUi();
}

TfrmPrintGrid::~TfrmPrintGrid() = default;

// The path is worked out at each call and may name a file that does not exist; FillSheet checks
// for that and then starts from an empty sheet.
QString TfrmPrintGrid::TemplatePath()
{
    if (!templateOverride().isEmpty())
        return templateOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("F1Book.xlsx"));
}

// Applies to every window from its next fill on. An empty path brings back the default beside the
// program.
void TfrmPrintGrid::SetTemplatePath(const QString& path)
{
    templateOverride() = path;
}

void TfrmPrintGrid::buildUi()
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1000, 700);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(menu);

    auto* bar1 = new QToolBar(this);
    bar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* bar2 = new QToolBar(this);
    bar2->setObjectName(QStringLiteral("ToolBar2"));
    auto* bars = new QWidget(this);
    auto* barsLayout = new QHBoxLayout(bars);
    barsLayout->setContentsMargins(0, 0, 0, 0);
    barsLayout->addWidget(bar1);
    barsLayout->addWidget(bar2);
    barsLayout->addStretch();
    layout->addWidget(bars);

    F1Book1 = new sheet::SheetView(this);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    // The view is given a pointer to the Book member, so Book has to be changed or assigned in
    // place and never swapped for another object.
    F1Book1->setSheet(&Book);
    layout->addWidget(F1Book1, 1);

    // The slot parameter is generic so that each button can pass its own lambda. The connection
    // uses the dialog as its context, so it ends when the dialog is destroyed.
    auto button = [&](QToolBar* bar, const QString& name, const QString& text, const QString& hint, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    button(bar1, QStringLiteral("ToolBtnOpen"), QStringLiteral("打开"), QStringLiteral("打开文件"), [this] { open(); });
    button(bar1, QStringLiteral("ToolBtnSave"), QStringLiteral("保存"), QStringLiteral("保存文件"), [this] { save(); });
    // Runs the whole fill again from the grid, which replaces edits made on the sheet as well as a
    // file opened in the meantime.
    button(bar1, QStringLiteral("ToolBtnReply"), QStringLiteral("重新统计"), QStringLiteral("重新统计"), [this] { FillSheet(); });
    button(bar1, QStringLiteral("ToolBtnSetPrinter"), QStringLiteral("打印设置"), QStringLiteral("打印设置"), [this] { printSetup(); });
    button(bar1, QStringLiteral("ToolBtnPrint"), QStringLiteral("打印"), QStringLiteral("打印"), [this] { print(); });
    button(bar1, QStringLiteral("ToolBtnExit"), QStringLiteral("退出"), QStringLiteral("退出"), [this] { close(); });
    bar1->addSeparator();
    bar1->addWidget(new QLabel(QStringLiteral("显示比例："), bar1));
    cmbScale = new QComboBox(bar1);
    cmbScale->setObjectName(QStringLiteral("cmbScale"));
    cmbScale->addItems({QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"),
                        QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("400")});
    cmbScale->setCurrentText(QStringLiteral("100"));
    bar1->addWidget(cmbScale);
    bar1->addWidget(new QLabel(QStringLiteral("%"), bar1));
    // textActivated is emitted only when the user picks an entry, so the preset of 100 above does
    // not call SetScale.
    connect(cmbScale, &QComboBox::textActivated, this, [this](const QString& t) { SetScale(t.toInt()); });

    button(bar2, QStringLiteral("ToolBtnFont"), QStringLiteral("字体"), QStringLiteral("设置字体"), [this] { chooseFont(); });
    bar2->addSeparator();
    // The toolbar's alignment buttons pass false and so also move the text to the bottom of the
    // cell; the menu entries for the same alignments pass true and leave the vertical alignment
    // alone.
    button(bar2, QStringLiteral("ToolBtnLeft"), QStringLiteral("左"), QStringLiteral("左对齐"), [this] { SetHorizontalAlignment(HAlign::Left, false); });
    button(bar2, QStringLiteral("ToolBtnCenter"), QStringLiteral("中"), QStringLiteral("居中"), [this] { SetHorizontalAlignment(HAlign::Center, false); });
    button(bar2, QStringLiteral("ToolBtnRight"), QStringLiteral("右"), QStringLiteral("右对齐"), [this] { SetHorizontalAlignment(HAlign::Right, false); });
    bar2->addSeparator();
    button(bar2, QStringLiteral("ToolBtnGeneral"), QStringLiteral("G"), QStringLiteral("一般格式"), [this] { SetNumberFormat(NumberFormat::General); });
    button(bar2, QStringLiteral("ToolBtnCurrency"), QStringLiteral("¥"), QStringLiteral("货币格式"), [this] { SetNumberFormat(NumberFormat::Currency); });
    button(bar2, QStringLiteral("ToolBtnPercent"), QStringLiteral("%"), QStringLiteral("千分符格式"), [this] { SetNumberFormat(NumberFormat::Percent); });
    button(bar2, QStringLiteral("ToolBtnFixed"), QStringLiteral(","), QStringLiteral("百分数格式"), [this] { SetNumberFormat(NumberFormat::Thousands); });
    bar2->addSeparator();
    button(bar2, QStringLiteral("ToolBtnNoBorder"), QStringLiteral("无框"), QStringLiteral("清除边框"), [this] { ClearBorders(); });
    button(bar2, QStringLiteral("ToolBtnFillBorder"), QStringLiteral("全框"), QStringLiteral("生成内外边框"), [this] { FillBorders(); });
    button(bar2, QStringLiteral("ToolBtnBorder"), QStringLiteral("外框"), QStringLiteral("生成外边框"), [this] { OutlineBorder(); });
    button(bar2, QStringLiteral("ToolBtnCenterBorder"), QStringLiteral("内框"), QStringLiteral("生成内边框"), [this] { InnerBorders(); });

    QMenu* file = menu->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("打开(&O)"), this, [this] { open(); });
    file->addAction(QStringLiteral("保存(&S)"), this, [this] { save(); });
    file->addAction(QStringLiteral("退出(&X)"), this, [this] { close(); });
    QMenu* edit = menu->addMenu(QStringLiteral("编辑(&E)"));
    QMenu* h = edit->addMenu(QStringLiteral("水平对齐方式(&H)"));
    h->addAction(QStringLiteral("左对齐(&L)"), this, [this] { SetHorizontalAlignment(HAlign::Left, true); });
    h->addAction(QStringLiteral("居中(&M)"), this, [this] { SetHorizontalAlignment(HAlign::Center, true); });
    h->addAction(QStringLiteral("右对齐(&R)"), this, [this] { SetHorizontalAlignment(HAlign::Right, true); });
    QMenu* v = edit->addMenu(QStringLiteral("垂直对齐方式(&V)"));
    v->addAction(QStringLiteral("上对齐(&T)"), this, [this] { SetVerticalAlignment(VAlign::Top); });
    v->addAction(QStringLiteral("居中(&M)"), this, [this] { SetVerticalAlignment(VAlign::Center); });
    v->addAction(QStringLiteral("下对齐(&B)"), this, [this] { SetVerticalAlignment(VAlign::Bottom); });
    QMenu* fmt = menu->addMenu(QStringLiteral("格式(&O)"));
    fmt->addAction(QStringLiteral("字体(&F)..."), this, [this] { chooseFont(); });
    fmt->addAction(QStringLiteral("普通格式(G)"), this, [this] { SetNumberFormat(NumberFormat::General); });
    fmt->addAction(QStringLiteral("货币格式(&C)"), this, [this] { SetNumberFormat(NumberFormat::Currency); });
    fmt->addAction(QStringLiteral("千位分隔符(&S)"), this, [this] { SetNumberFormat(NumberFormat::Thousands); });
    fmt->addAction(QStringLiteral("百分数(&P)"), this, [this] { SetNumberFormat(NumberFormat::Percent); });
    menu->addAction(QStringLiteral("退出(&X)"), this, [this] { close(); });
}

// Fills on the first show only, so hiding and showing the window again keeps the user's edits. The
// flag is set before the fill, so that a show event arriving during it cannot start a second one.
void TfrmPrintGrid::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_filled) {
        m_filled = true;
        FillSheet();
    }
}

void TfrmPrintGrid::refreshView()
{
    F1Book1->refresh();
}

// Lays out titles, rows, footer sums and footer text in that order, then sets heights and borders
// once the last row is known. Without a grid only the window title changes and the sheet stays as
// it was; without a model a message is shown as well.
void TfrmPrintGrid::FillSheet()
{
    const TGridData& g = GridData;
    setWindowTitle(g.Title);
    if (!g.Grid)
        return;
    const QAbstractItemModel* model = g.Grid->model();
    if (!model) {
        ShowMessageDialog(QStringLiteral("提示"), QStringLiteral("参数Grid传入有误！或无法识别的Grid"));
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, including the early returns below.
    // Override cursors are stacked in Qt, so each set needs exactly one restore.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;
    // Clearing comes before the template is loaded, so a refill does not build on the previous
    // one. A missing template is accepted, but one that exists and cannot be loaded stops the
    // fill.
    Book.clear();
    const QString templ = TemplatePath();
    if (QFileInfo::exists(templ)) {
        QString error;
        if (!Book.loadXlsx(templ, &error)) {
            refreshView();
            ShowMessageDialog(QStringLiteral("提示"), QStringLiteral("找不到模板！"), error);
            return;
        }
    }

    const auto* decision = qobject_cast<const TDecisionGrid*>(g.Grid);
    // D is the first data row and H the column-title row just above it. With title and sub-title D
    // is 4 and H is 3; with one of them D is 3 and H is 2; with neither D is 2 and H is 1.
    const int D = 4 - (g.Title.isEmpty() ? 1 : 0) - (g.SubTitle.isEmpty() ? 1 : 0);
    const int H = D - 1;
    // A decision grid prints every cell of its title columns and data columns.
    const int N = decision ? decision->FixedCols() + decision->ColCount() - 1 : model->columnCount();
    int W = 0;
    FirstDataRow = D;
    TitleRow = H;
    ColumnCount = N;

    // Columns and their titles.
    const double titleSize = pointSize(g.Grid->horizontalHeader()->font());
    if (decision) {
        const int width = decision->DefaultColWidth() * 20;
        Book.setColWidth(1, N, width);
        W = width * N;
        const double labelSize = pointSize(decision->LabelFont()) + 3;
        Book.formatRange({H, 1, H, N}, [&](sheet::CellFormat& f) {
            f.hAlign = HAlign::Center;
            f.vAlign = VAlign::Center;
            f.bold = true;
            f.wrap = true;
            f.fontSize = labelSize;
        });
    }
    // The loop does not run for a decision grid, whose widths were set above and whose titles come
    // from fillDecisionCells.
    for (int i = 0; i < N && !decision; ++i) {
        const int c = i + 1;
        // A hidden column keeps its place on the sheet with width 0, so sheet column = model
        // column + 1 holds throughout. It adds nothing to W, which therefore measures only the
        // width that text can use.
        if (g.Grid->isColumnHidden(i)) {
            Book.setColWidth(c, c, 0);
            continue;
        }
        const int width = g.Grid->columnWidth(i) * 38;
        Book.setColWidth(c, c, width);
        W += width;
        Book.setText(H, c, model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
        Book.formatRange({H, c, H, c}, [&](sheet::CellFormat& f) {
            f.hAlign = HAlign::Center;
            f.vAlign = VAlign::Center;
            f.bold = true;
            f.wrap = true;
            f.fontSize = titleSize;
        });
    }
    ShownWidth = W;
    // Keeps the merged ranges below valid when the model has no columns.
    const int lastCol = qMax(1, N);

    if (!g.Title.isEmpty()) {
        Book.setRowHeight(1, 600);
        // This height lasts only when there is no sub-title and row 2 holds the column titles.
        // With a sub-title, row 2 is given a new height by textRow.
        Book.setRowHeight(2, 400);
        Book.merge({1, 1, 1, lastCol});
        Book.formatRange({1, 1, 1, lastCol}, [](sheet::CellFormat& f) {
            f.hAlign = HAlign::Center;
            f.vAlign = VAlign::Center;
            f.bold = true;
            f.wrap = true;
            f.fontSize = 16;
        });
        Book.setText(1, 1, g.Title);
    }
    // A text over all columns, as high as its lines need.
    auto textRow = [&](int row, const QString& content, int lineTwips) {
        Book.merge({row, 1, row, lastCol});
        Book.formatRange({row, 1, row, lastCol}, [](sheet::CellFormat& f) {
            f.hAlign = HAlign::Left;
            f.vAlign = VAlign::Center;
            f.fontSize = 11;
            f.wrap = true;
        });
        Book.setText(row, 1, content);
        // The length is counted in GBK bytes, where a Chinese character takes two and an ASCII
        // letter one, so the estimate follows the width of mixed text. W must be complete by now,
        // which is why the columns are laid out first.
        Book.setRowHeight(row, TextRowHeight(text::gbkByteLength(content), W, lineTwips));
    };
    if (!g.SubTitle.isEmpty()) {
        Book.setRowHeight(H, 500);
        textRow(H - 1, g.SubTitle, 400);
    }
    Book.defaultFontName = QStringLiteral("宋体");
    // Every row above the first data row stays frozen. SaveToFile also uses this number as the
    // least number of rows to keep.
    Book.frozenRows = D - 1;

    const int rows = decision ? (decision->isEmpty() ? 0 : decision->RowCount() - 1) : model->rowCount();
    // The titles laid out so far stay visible, but the closing steps are skipped: no borders are
    // drawn and EndRow keeps the value of the last complete fill.
    if (rows == 0) {
        refreshView();
        ShowError(QStringLiteral("没有您要的统计结果！"));
        return;
    }

    // Rows.
    const double cellSize = pointSize(g.Grid->font());
    // r is the next free sheet row from here to the end; each part that writes a row moves it on
    // by one.
    int r = D;
    QList<int> shown;
    for (int i = 0; i < N; ++i)
        if (!g.Grid->isColumnHidden(i))
            shown << i;
    sheet::CellFormat body;
    body.hAlign = HAlign::Left;
    body.vAlign = VAlign::Center;
    body.fontSize = cellSize;
    sheet::CellFormat bodyRight = body;
    bodyRight.hAlign = HAlign::Right;
    if (decision)
        r = fillDecisionCells(*decision, cellSize);
    // A value whose field is a number (a quantity, a price, an amount) goes in as a number; any
    // other (a bag, document or patient number, a date as digits, a code) as a text, whatever it
    // looks like. The column's declared field type decides, else the value's own type.
    QHash<int, QVariant> declared;
    // Read once per column and not once per cell. A column without a declared type gets an invalid
    // QVariant here, which sends the test below to the cell's own value.
    for (int i : shown)
        declared.insert(i, model->headerData(i, Qt::Horizontal, FieldTypeRole));
    for (int row = 0; row < rows && !decision; ++row, ++r) {
        for (int i : shown) {
            const QModelIndex index = model->index(row, i);
            const QString t = index.data(Qt::DisplayRole).toString().trimmed();
            const QVariant type = declared.value(i);
            // A column declared as text keeps digits as text, so leading zeros survive. With no
            // declared type, a cell whose edit value is a double goes in as a number and one
            // holding a QString as a text.
            if (sheet::IsNumberType(type.isValid() ? type.toInt() : index.data(Qt::EditRole).typeId()))
                Book.setTyped(r, i + 1, t);
            else
                Book.setText(r, i + 1, t);
            const bool right = g.WithFooterRow && IsNumberText(t);
            // The whole format is replaced, so nothing that the template had set on a data cell
            // shows through.
            Book.formatRange({r, i + 1, r, i + 1}, [&](sheet::CellFormat& f) { f = right ? bodyRight : body; });
        }
    }

    // Footer sums.
    if (g.WithFooterRow && !decision) {
        // When the sum list is not active the row stays without values, but it is still formatted
        // and still takes up a row.
        if (g.FooterSums.sumListActive) {
            // Values are handed out from left to right, so sumList has to be in ascending column
            // order. Example: with a sum in column 1, a text in column 2, a count in column 4 and
            // the list {120, 7}, sheet column 2 gets 120, column 3 the text and column 5 gets 7. A
            // hidden sum column uses up its value too.
            int next = 0;
            for (int i = 0; i < N; ++i) {
                const GridFooter::Column col = g.FooterSums.columns.value(i);
                if (col.kind == GridFooter::Kind::Sum || col.kind == GridFooter::Kind::Count) {
                    if (next < g.FooterSums.sumList.size())
                        Book.setNumber(r, i + 1, g.FooterSums.sumList[next]);
                    // Advances even when the list has run out, so surplus sum columns stay blank.
                    ++next;
                } else if (col.kind == GridFooter::Kind::Text) {
                    Book.setText(r, i + 1, col.text);
                }
            }
        }
        Book.formatRange({r, 1, r, lastCol}, [&](sheet::CellFormat& f) {
            f.hAlign = HAlign::Right;
            f.vAlign = VAlign::Center;
            f.fontSize = cellSize;
            f.bold = false;
            f.wrap = false;
        });
        ++r;
    }

    // Footer text.
    if (!g.Footer.isEmpty()) {
        // The footer text takes the same path as the sub-title, with a smaller line height of 300
        // twips.
        textRow(r, g.Footer, 300);
        ++r;
    }

    // Finish.
    const int E = r;
    // E is the row after the last one written. Example with both titles, ten data rows, sums and a
    // footer text: data is in rows 4 to 13, sums in 14, the text in 15, and E is 16.
    EndRow = E;
    Book.setMaxCol(N);
    Book.setMaxRow(E);
    // Stops at E - 2, so that a footer text in row E - 1 keeps the height that textRow worked out
    // for it.
    for (int row = D; row <= E - 2; ++row)
        Book.setRowHeight(row, 300);
    Book.setRowHeight(E, 2);
    // In the example above this is rows 3 to 14: column titles, data and sums, with the footer
    // text outside the frame.
    const Range table{H, 1, E - 2, lastCol};
    Book.setOutline(table, 1);
    Book.setInnerLines(table, 1);
    // The first cell (the title's merged cell when there is a title): a line along its top only.
    const Range first = g.Title.isEmpty() ? Range{1, 1, 1, 1} : Range{1, 1, 1, lastCol};
    // Comes after the table's borders because, with neither title nor sub-title, row 1 is also the
    // table's top row and these values have to win there.
    Book.formatRange(first, [](sheet::CellFormat& f) { f.left = 0; f.right = 0; f.top = 1; f.bottom = 0; });
    Book.printHeader.clear();
    Book.printFooter.clear();
    Book.showGridLines = false;
    F1Book1->setInCellEditing(false);
    refreshView();
    F1Book1->select({D, 1, D, 1});
    F1Book1->select({1, 1, 1, 1});
    // The window prints what the grid shows; the caller's pending work is its own to commit or
    // discard, so nothing is rolled back here.
}

// Copies the grid by its own coordinates, in which titles have indexes of 0 and below and data
// starts at 1. The caller must have set ColumnCount, which the merging of row 3 relies on.
int TfrmPrintGrid::fillDecisionCells(const TDecisionGrid& grid, double cellSize)
{
    // Every cell of the grid's coordinates, the title rows and columns first, from row 3.
    const int fr = grid.FixedRows();
    const int fc = grid.FixedCols();
    int lastRow = 0;
    // The offsets turn the lowest index into sheet row 3 and column 1. With FixedRows 2 and
    // RowCount 6, i runs from -1 to 5 and fills rows 3 to 9; with FixedCols 2 and ColCount 4, j
    // runs from -1 to 3 and fills columns 1 to 5.
    for (int i = 1 - fr; i <= grid.RowCount() - 1; ++i) {
        const int row = i + fr + 2;
        lastRow = row;
        for (int j = 1 - fc; j <= grid.ColCount() - 1; ++j) {
            const int col = j + fc;
            // The data cells hold the measure's sums; the titles (a dimension's values, which
            // may be dates or codes as digits) stay texts.
            const QString text = DecisionCaption(grid.Cell(i, j).trimmed(), i == grid.RowCount() - 1, j == grid.ColCount() - 1);
            if (i >= 1 && j >= 1)
                Book.setTyped(row, col, text);
            else
                Book.setText(row, col, text);
            Book.formatRange({row, col, row, col}, [&](sheet::CellFormat& f) {
                f.hAlign = HAlign::Left;
                f.vAlign = VAlign::Center;
                f.fontSize = cellSize;
                f.bold = false;
                f.wrap = false;
            });
        }
    }
    // Row 3: each title over the empty cells to its right, up to the next title, in bold.
    constexpr int titleRow = 3;
    // Walks from right to left, with end as the last column not yet covered by a title. With six
    // columns and titles in 2 and 5, columns 5 to 6 are merged first, end becomes 4, and then
    // columns 2 to 4 are merged. Column 1 is left out.
    int end = ColumnCount;
    for (int col = ColumnCount; col >= 2; --col) {
        if (Book.text(titleRow, col).isEmpty())
            continue;
        if (end > col)
            Book.merge({titleRow, col, titleRow, end});
        Book.formatRange({titleRow, col, titleRow, end}, [](sheet::CellFormat& f) { f.bold = true; });
        end = col - 1;
    }
    return lastRow + 1;
}

// Also turns wrapping on for the selected cells, as does the vertical alignment command.
void TfrmPrintGrid::SetHorizontalAlignment(HAlign h, bool keepVertical)
{
    Book.formatRange(F1Book1->selection(), [&](sheet::CellFormat& f) {
        f.hAlign = h;
        f.wrap = true;
        if (!keepVertical)
            f.vAlign = VAlign::Bottom;
    });
    F1Book1->viewport()->update();
}

void TfrmPrintGrid::SetVerticalAlignment(VAlign v)
{
    Book.formatRange(F1Book1->selection(), [&](sheet::CellFormat& f) {
        f.vAlign = v;
        f.wrap = true;
    });
    F1Book1->viewport()->update();
}

// A line style of 0 removes a border, so both calls are needed to clear the edge as well as the
// lines inside.
void TfrmPrintGrid::ClearBorders()
{
    const Range r = F1Book1->selection();
    Book.setOutline(r, 0);
    Book.setInnerLines(r, 0);
    F1Book1->viewport()->update();
}

void TfrmPrintGrid::FillBorders()
{
    const Range r = F1Book1->selection();
    Book.setOutline(r, sheet::kDoubleLine); // a double line around, thin lines between
    Book.setInnerLines(r, 1);
    F1Book1->viewport()->update();
}

void TfrmPrintGrid::OutlineBorder()
{
    Book.setOutline(F1Book1->selection(), 1);
    F1Book1->viewport()->update();
}

void TfrmPrintGrid::InnerBorders()
{
    Book.setInnerLines(F1Book1->selection(), 1);
    F1Book1->viewport()->update();
}

// Changes values as well as formats: a text "12.5" becomes the number 12.5 and stays a number when
// another format is chosen later. Values that are not texts are left alone.
void TfrmPrintGrid::SetNumberFormat(NumberFormat nf)
{
    const Range r = F1Book1->selection();
    for (int row = r.row1; row <= r.row2; ++row)
        for (int c = r.col1; c <= r.col2; ++c) {
            // Texts that are numbers become numbers, so that the format shows on them.
            const QVariant v = Book.value(row, c);
            if (v.typeId() == QMetaType::QString && IsNumberText(v.toString().trimmed()))
                Book.setNumber(row, c, v.toString().trimmed().toDouble());
        }
    Book.formatRange(r, [&](sheet::CellFormat& f) { f.numberFormat = nf; });
    F1Book1->viewport()->update();
}

// Ignores zero and negative values; a text that is no number also arrives as 0 through toInt.
void TfrmPrintGrid::SetScale(int percent)
{
    if (percent > 0)
        F1Book1->setViewScale(percent);
}

// The dialog starts from the font of the selection's top-left cell, and the accepted font is
// written to every selected cell, even where they differed before. Cancelling changes nothing.
void TfrmPrintGrid::chooseFont()
{
    const Range r = F1Book1->selection();
    const sheet::CellFormat cur = Book.format(r.row1, r.col1);
    QFont initial(cur.fontName);
    initial.setPointSizeF(cur.fontSize);
    initial.setBold(cur.bold);
    initial.setItalic(cur.italic);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, this, QStringLiteral("字体"));
    if (!ok)
        return;
    Book.formatRange(r, [&](sheet::CellFormat& c) {
        c.fontName = f.family();
        c.fontSize = f.pointSizeF();
        c.bold = f.bold();
        c.italic = f.italic();
        c.underline = f.underline();
        c.strikeOut = f.strikeOut();
    });
    refreshView();
}

// The ending picks the format: ".pdf" in any case is rendered as pages, and every other name is
// written as a workbook. A failure is shown here, so callers need not report it again.
bool TfrmPrintGrid::SaveToFile(const QString& path)
{
    // The closing row is not saved.
    const int last = Book.lastContentRow();
    // This shortens Book itself, so the sheet stays cut after saving. In a fill with E = 16 and
    // the last content in row 15, the maximum becomes 15. The frozen heading rows are never cut
    // off, and a sheet without content is left as it is.
    if (last > 0)
        Book.setMaxRow(qMax(last, Book.frozenRows));
    QString error;
    bool ok;
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        ok = rep::ExportPdf(sheet::RenderSheet(Book, GridData.Title), path, &error);
    else
        ok = Book.saveXlsx(path, &error);
    if (!ok)
        ShowError(error);
    return ok;
}

bool TfrmPrintGrid::OpenFile(const QString& path)
{
    QString error;
    // Loads into a separate sheet first, so a file that cannot be read leaves the current one
    // untouched.
    sheet::Sheet loaded;
    if (!loaded.loadXlsx(path, &error)) {
        ShowError(error);
        return false;
    }
    // Assigning into Book keeps its address, so the pointer given to the view stays valid.
    // GridData and the layout values still describe the last fill, not the opened file.
    Book = std::move(loaded);
    refreshView();
    return true;
}

void TfrmPrintGrid::save()
{
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存文件"), QString(),
                                                QStringLiteral("Excel 工作簿 (*.xlsx);;PDF 文件 (*.pdf)"), &filter);
    if (path.isEmpty())
        return;
    // A name typed without an ending takes it from the chosen filter: "report" with the PDF filter
    // becomes "report.pdf". A name that already has an ending is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += filter.contains(QLatin1String("pdf")) ? QStringLiteral(".pdf") : QStringLiteral(".xlsx");
    SaveToFile(path);
}

void TfrmPrintGrid::open()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开文件"), QString(),
                                                      QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (!path.isEmpty())
        OpenFile(path);
}

void TfrmPrintGrid::printSetup()
{
    // The printer is created on first use and then kept, so the page setup made here is still in
    // force when print() runs.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPageSetupDialog dialog(m_printer.get(), this);
    // Only an accepted dialog counts as a setup. Until then print() passes an empty paper size and
    // leaves the choice to RenderSheet.
    if (dialog.exec() == QDialog::Accepted)
        m_pageSetUp = true;
}

void TfrmPrintGrid::print()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The paper chosen in the print setup, or A4 turned as the columns need.
    const QSizeF paper = m_pageSetUp ? m_printer->pageLayout().fullRect(QPageLayout::Millimeter).size() : QSizeF();
    // Rendered before the print dialog opens, because the dialog needs the page count as the upper
    // limit of the page range.
    const rep::Document doc = sheet::RenderSheet(Book, GridData.Title, 0, paper);
    if (!rep::ExecPrintDialog(*m_printer, 1, doc.pageCount(), this))
        return;
    // Both stay 0 unless the user asked for a range of pages.
    int from = 0, to = 0;
    if (m_printer->printRange() == QPrinter::PageRange) {
        from = m_printer->fromPage();
        to = m_printer->toPage();
    }
    QString error;
    if (!rep::PrintDocument(doc, *m_printer, from, to, &error))
        ShowError(QStringLiteral("打印失败：") + error);
}

// The window lives on the stack and only borrows the grid, which must stay alive until the call
// returns. exec() blocks until the window is closed, so the borrowed pointer is not used after
// that.
void PrintGrid(QTableView* grid, const QString& title, const QString& subTitle, const QString& footer,
               const GridFooter& footerSums)
{
    TfrmPrintGrid window(grid ? grid->window() : nullptr);
    window.GridData.Title = title;
    window.GridData.Grid = grid;
    window.GridData.SubTitle = subTitle;
    window.GridData.Footer = footer;
    window.GridData.FooterSums = footerSums;
    // With a hook no show event occurs, so the fill has to be called here. The hook's reference is
    // valid only during the call, as the window is destroyed on return.
    if (printGridHook()) {
        window.FillSheet();
        printGridHook()(window);
        return;
    }
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

// Passes an inactive sum list, while WithFooterRow keeps its default of true, so a table view
// still gets an empty footer row and right-aligned numbers.
void PrintGrid(QTableView* grid, const QString& title, const QString& subTitle, const QString& footer)
{
    PrintGrid(grid, title, subTitle, footer, GridFooter{});
}

// Stays in force for all later PrintGrid calls; passing an empty function brings the modal window
// back.
void SetPrintGridHook(std::function<void(TfrmPrintGrid&)> hook)
{
    printGridHook() = std::move(hook);
}
