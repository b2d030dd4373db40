/*
 * Lets the user pick a stored report from a tree, fill in its parameters and run it into the
 * preview. TreereportClick hands a node's report id to LoadReport, which keeps the parameters in
 * m_info and the layout in m_report and lists the box's labels and editors in m_boxWidgets.
 * BitBtn1Click checks the editors, copies their values into m_info, runs the report and binds the
 * result to m_report. An m_info with id 0 means that no report is chosen, so it is reset along
 * with the box. The event filter carries Enter from editor to editor and queues a check of an
 * editor that was left.
 */
#include "reports/TFRMBB_FORM.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "controls/DateTyping.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "platform/db/ServerClock.h"
#include "platform/db/StatementGuard.h"
#include "reports/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using ireport::Parameter;

TFRMBB_FORM::TFRMBB_FORM(QWidget* parent) : TfrmRootModel(parent) {
    setObjectName(QStringLiteral("FRMBB_FORM"));
    setWindowTitle(QStringLiteral("集成报表"));
    setWindowState(Qt::WindowMaximized);

    Treereport = new QTreeWidget(this);
    Treereport->setObjectName(QStringLiteral("Treereport"));
    Treereport->setHeaderHidden(true);
    Treereport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Treereport->setMinimumWidth(240);
    // Enter and the arrow keys on the tree are handled in eventFilter, which needs this.
    Treereport->installEventFilter(this);

    GroupBox1 = new QGroupBox(QStringLiteral("报表参数"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* boxLayout = new QVBoxLayout(GroupBox1);
    boxLayout->addStretch();
    Panel2 = new QWidget(GroupBox1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(44);
    // Panel2 has no layout; its children are placed by Panel2Resize at each resize event seen
    // through this filter.
    Panel2->installEventFilter(this);
    boxLayout->addWidget(Panel2);
    Label1 = new QLabel(QStringLiteral("注：Esc 焦点返回报表树"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 14);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), Panel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setEnabled(false);
    BitBtn1->setFixedSize(90, 28);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), Panel2);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setFixedSize(90, 28);
    // Enter on a focused button presses it, as Enter moves on to "确定".
    BitBtn1->setAutoDefault(true);
    BitBtn2->setAutoDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TFRMBB_FORM::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);

    Action1 = new QAction(QStringLiteral("焦点返回报表树"), this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcut(QKeySequence(Qt::Key_Escape));
    // Esc works only while the focus is in this window or its children.
    Action1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Action1);
    connect(Action1, &QAction::triggered, this, [this] { Treereport->setFocus(); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Treereport, 1);
    layout->addWidget(GroupBox1, 2);

    connect(Treereport, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TreereportClick(item); });
    connect(Treereport, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        setStateImage(item, TypeOpenImage);
    });
    connect(Treereport, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        setStateImage(item, TypeClosedImage);
    });
}

void TFRMBB_FORM::FormShow() {
    TfrmRootModel::FormShow();
    FillReportTree();
}

// The image number is the index into the pixmap table, so the table must keep the order of
// StateImage and the number must lie between 0 and 3. The number is also stored on the node.
void TFRMBB_FORM::setStateImage(QTreeWidgetItem* item, int image) {
    if (!item)
        return;
    static const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_FileIcon, QStyle::SP_DirClosedIcon,
                                                     QStyle::SP_DirOpenIcon, QStyle::SP_ArrowRight};
    item->setData(0, StateImageRole, image);
    item->setIcon(0, style()->standardIcon(pixmaps[image]));
}

void TFRMBB_FORM::FillReportTree() {
    m_filling = true;
    clearParameterBox();
    // Treereport->clear() deletes the nodes, so the pointer to the chosen one has to go first.
    m_chosen = nullptr;
    m_info = ireport::ReportInfo();
    Treereport->clear();
    QList<ireport::TreeRow> rows;
    try {
        rows = ireport::ReadReportTree(HisDB(), LoginUserId);
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
    int lastType = 0;
    QTreeWidgetItem* typeNode = nullptr;
    // A new type node starts whenever the type differs from the row before, so the rows of one
    // type must stand together: types 1, 1, 2 give two nodes, but 1, 2, 1 would give three.
    // Leading rows of type 0 match the starting value and hang directly on the tree. After a
    // failed read there are no rows and the tree stays empty.
    for (const ireport::TreeRow& row : rows) {
        if (row.typeId != lastType) {
            typeNode = new QTreeWidgetItem(Treereport, QStringList{row.typeName});
            // Id 0 marks a type node; TreereportClick and the Enter key tell types from reports by
            // it.
            typeNode->setData(0, ReportIdRole, 0);
            setStateImage(typeNode, TypeClosedImage);
            lastType = row.typeId;
        }
        auto* node = typeNode ? new QTreeWidgetItem(typeNode, QStringList{row.reportName})
                              : new QTreeWidgetItem(Treereport, QStringList{row.reportName});
        node->setData(0, ReportIdRole, row.reportId);
        setStateImage(node, ReportImage);
    }
    BitBtn1->setEnabled(false);
    m_filling = false;
}

// The filter comes off before hiding, so that the focus lost through hide() does not start a
// check. Deletion waits for the event loop; a check already queued for one of these editors finds
// it missing from m_boxWidgets and does nothing.
void TFRMBB_FORM::clearParameterBox() {
    for (QWidget* w : std::as_const(m_boxWidgets)) {
        w->removeEventFilter(this);
        w->hide();
        w->deleteLater();
    }
    m_boxWidgets.clear();
}

void TFRMBB_FORM::TreereportClick(QTreeWidgetItem* item) {
    if (!item)
        return;
    if (m_chosen && m_chosen != item)
        setStateImage(m_chosen, ReportImage);
    m_chosen = nullptr;
    clearParameterBox();
    const int id = item->data(0, ReportIdRole).toInt();
    // A type node only empties the box and takes the picture of its open or closed state.
    if (id == 0) {
        setStateImage(item, item->isExpanded() ? TypeOpenImage : TypeClosedImage);
        BitBtn1->setEnabled(false);
        m_info = ireport::ReportInfo();
        return;
    }
    // Enabled before loading, because LoadReport disables it again when the report cannot be read;
    // the other order would undo that.
    BitBtn1->setEnabled(true);
    LoadReport(id);
    m_chosen = item;
    setStateImage(item, ReportChosenImage);
}

bool TFRMBB_FORM::LoadReport(int reportId) {
    m_info = ireport::ReportInfo();
    clearParameterBox();
    db::Connection& c = HisDB();
    // Filled apart from m_info, which was just reset: if loading fails, the id stays 0 and
    // BitBtn1Click has nothing to run.
    ireport::ReportInfo info;
    try {
        if (!ireport::LoadReportInfo(c, reportId, &info)) {
            ShowPlainMessage(QStringLiteral("自定义报表不存在!"));
            BitBtn1->setEnabled(false);
            return false;
        }
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
        BitBtn1->setEnabled(false);
        return false;
    }
    // A fresh object, so that nothing of the previous report's layout or data sets carries over.
    m_report = rep::Report(QStringLiteral("frxReport1"));
    m_unsupportedSaid = false;
    try {
        m_report.loadFromData(info.definition, info.name);
        m_report.setTitle(info.name);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("报表“%1”的格式无法读取：%2").arg(info.name, QString::fromStdString(e.what())));
    }
    GroupBox1->setTitle(info.name);
    m_info = info;

    const QFont font(QStringLiteral("宋体"), 9);
    int y = 30;
    bool focused = false;
    // Only parameters with flag "0" get a row in the box, and the others take no space: flags 0,
    // 1, 0 put labels at y 30 and 60, with their editors at 25 and 55.
    for (const Parameter& p : std::as_const(m_info.params)) {
        if (p.flag != QLatin1String("0"))
            continue;
        auto* label = new QLabel(ireport::ParameterCaption(p.caption), GroupBox1);
        label->setFont(font);
        label->move(50, y);
        label->show();
        m_boxWidgets << label;
        QWidget* editor = nullptr;
        switch (p.editorKind) {
        case ireport::TextEditor:
        case ireport::TextEditor2: {
            auto* edit = new QLineEdit(GroupBox1);
            editor = edit;
            break;
        }
        case ireport::DateEditor: {
            auto* edit = new QDateEdit(GroupBox1);
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
            // Starts on the database server's date, not this computer's, so the editor holds a
            // value from the start.
            edit->setDate(db::ServerClock::now().date());
            TakeTypedDigits(edit);
            editor = edit;
            break;
        }
        case ireport::ListEditor: {
            auto* combo = new TSkinExpandComboBox(GroupBox1);
            try {
                const db::StoredResult rows = db::RunStoredSelect(c, p.listSql);
                // Column 1 is the text shown and column 0 the value behind it. Items and Values
                // are filled side by side, so that one index serves both.
                for (const QVariantList& row : rows.rows) {
                    combo->addItem(row.value(1).toString());
                    combo->Values << row.value(0).toString();
                }
            } catch (const db::DbError& e) {
                Messages().showBox(QStringLiteral("无效的SQL语句：") + p.listSql + QStringLiteral("\n") + e.message(),
                                   QStringLiteral("列表框编辑"), MessageService::Icon::Warning);
            }
            // Nothing is chosen at first, so editorFilled rejects the list until the user picks an
            // entry.
            combo->setCurrentIndex(-1);
            editor = combo;
            break;
        }
        case ireport::LookupEditor: {
            auto* edit = new TInputEditBDE(GroupBox1);
            edit->DataBaseName = QStringLiteral("His_DB");
            edit->setFrame(false);
            SetupLookupEdit(edit, p.listSql);
            // Lookup editors are left out of the Enter handling in eventFilter and move the focus
            // on through this signal instead.
            connect(edit, &QLineEdit::returnPressed, this, [this, edit] { focusAfter(edit); });
            editor = edit;
            break;
        }
        default:
            break;
        }
        if (editor) {
            // The object name is how editorOf finds a parameter's editor, and the tag is how
            // ReadEditor does; both must be set for a run to pick up the value.
            editor->setObjectName(p.editorName);
            editor->setProperty("tag", p.number);
            editor->setFont(font);
            QPalette palette = editor->palette();
            palette.setColor(QPalette::Text, Qt::black);
            editor->setPalette(palette);
            editor->setGeometry(125, y - 5, 161, 24);
            editor->installEventFilter(this);
            editor->show();
            m_boxWidgets << editor;
            if (!focused) {
                editor->setFocus();
                focused = true;
            }
        }
        // A parameter of an unknown editor kind still takes up its row, with a label and no
        // editor.
        y += 30;
    }
    return true;
}

bool TFRMBB_FORM::SetupLookupEdit(TLookupEdit* edit, const QString& statement) {
    try {
        edit->QueryOption = ireport::LookupOptionFor(HisDB(), statement);
        return true;
    } catch (const db::DbError& e) {
        Messages().showBox(QStringLiteral("无效的SQL语句：") + statement + QStringLiteral("\n") + e.message(),
                           QStringLiteral("辅助框编辑"), MessageService::Icon::Warning);
        return false;
    }
}

// Labels share m_boxWidgets with the editors but have no object name, so a named parameter does
// not match them.
QWidget* TFRMBB_FORM::editorOf(const Parameter& p) const {
    if (!p.hasEditor())
        return nullptr;
    for (QWidget* w : m_boxWidgets)
        if (w->objectName() == p.editorName)
            return w;
    return nullptr;
}

// The date 5 March 2024 gives the value "20240305" and the display text "2024.03.05". The outputs
// are written only when an editor is found; otherwise they keep what the caller put in.
bool TFRMBB_FORM::ReadEditor(int number, QVariant* value, QString* display) const {
    for (QWidget* w : m_boxWidgets) {
        // Labels carry no tag, which reads as 0, so the empty name is what keeps them out for
        // parameter number 0.
        if (w->property("tag").toInt() != number || w->objectName().isEmpty())
            continue;
        // The lookup editors built here are line edits too, so this cast must come before the one
        // to QLineEdit, or the typed text would be returned in place of the chosen row. In
        // ResultList the display text comes first and the value second, the reverse of the list
        // editor's columns.
        if (auto* lookup = qobject_cast<TLookupEdit*>(w)) {
            *value = lookup->ResultList.value(1);
            *display = lookup->ResultList.value(0);
        } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
            *value = date->date().toString(QStringLiteral("yyyyMMdd"));
            *display = date->date().toString(QStringLiteral("yyyy.MM.dd"));
        } else if (auto* combo = qobject_cast<TExpandComboBox*>(w)) {
            *value = combo->currentValue();
            *display = combo->currentText();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            *value = edit->text();
            *display = edit->text();
        } else {
            continue;
        }
        return true;
    }
    return false;
}

bool TFRMBB_FORM::editorFilled(QWidget* editor) const {
    // Typed text alone is not enough: a lookup counts as filled only with a result in ResultList.
    if (auto* lookup = qobject_cast<TLookupEdit*>(editor))
        return !lookup->ResultList.isEmpty();
    if (qobject_cast<QDateEdit*>(editor))
        return true;
    // The index is checked as well as the text, as text that matches no chosen entry has no value
    // behind it.
    if (auto* combo = qobject_cast<TExpandComboBox*>(editor))
        return !combo->currentText().isEmpty() && combo->currentIndex() >= 0;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // Blanks alone count as empty. For a number parameter " 12.5 " passes, as it is trimmed
        // first, while "12a" does not.
        if (edit->text().trimmed().isEmpty())
            return false;
        // A number parameter takes only a number.
        for (const Parameter& p : m_info.params)
            if (p.editorName == editor->objectName() && p.valueType == ireport::NumberValue) {
                bool ok = false;
                edit->text().trimmed().toDouble(&ok);
                return ok;
            }
        return true;
    }
    return true;
}

// Moves on in parameter order, but only if the very next parameter has an editor in the box. In
// the other cases, the last parameter included, the focus goes to "确定".
void TFRMBB_FORM::focusAfter(QWidget* editor) {
    const int i = [&] {
        for (int k = 0; k < m_info.params.size(); ++k)
            if (m_info.params[k].hasEditor() && m_info.params[k].editorName == editor->objectName())
                return k;
        return -1;
    }();
    if (i >= 0 && i + 1 < m_info.params.size()) {
        if (QWidget* next = editorOf(m_info.params[i + 1])) {
            next->setFocus();
            return;
        }
    }
    BitBtn1->setFocus();
}

// Runs from the event loop after a focus change, when the editor may already have been cleared
// away or the window hidden; the first test covers both. m_checking keeps the message's own focus
// changes from raising a second message.
void TFRMBB_FORM::checkLeftEditor(QWidget* editor) {
    if (m_checking || !m_boxWidgets.contains(editor) || !isVisible())
        return;
    QWidget* now = QApplication::focusWidget();
    // The user may go to "退出" or back to the tree without filling in the value; only moving on
    // within the window is held back.
    if (!now || now == BitBtn2 || now == Treereport || now == editor)
        return;
    // The editor's own list or lookup popup (or another window) has the focus: the user is
    // still choosing, not leaving.
    if (QApplication::activePopupWidget() || now->window() != window())
        return;
    // Focus on a child widget of the editor still counts as being in the editor.
    for (QWidget* w = now; w; w = w->parentWidget())
        if (w == editor)
            return;
    if (editorFilled(editor))
        return;
    m_checking = true;
    ShowPlainMessage(QStringLiteral("请输入正确的值!"));
    editor->setFocus();
    m_checking = false;
}

bool TFRMBB_FORM::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel2 && event->type() == QEvent::Resize) {
        Panel2Resize();
    } else if (watched == Treereport && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QTreeWidgetItem* item = Treereport->currentItem();
        // Enter does what a click does. A type node is opened or closed first, so that
        // TreereportClick sees its new state when it picks the image. The key is then used up and
        // does not reach the tree.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && item) {
            if (item->data(0, ReportIdRole).toInt() == 0)
                item->setExpanded(!item->isExpanded());
            TreereportClick(item);
            return true;
        }
        // Moving through the tree drops the chosen report at once but loads no other; that takes
        // Enter or a click. The key is not used up, so the tree still moves its current node.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            if (m_chosen)
                setStateImage(m_chosen, ReportImage);
            m_chosen = nullptr;
            clearParameterBox();
            m_info = ireport::ReportInfo();
            BitBtn1->setEnabled(false);
        }
    } else if (auto* w = qobject_cast<QWidget*>(watched); w && m_boxWidgets.contains(w)) {
        if (event->type() == QEvent::KeyPress && !qobject_cast<TLookupEdit*>(w)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                focusAfter(w);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A popup opening or another window coming to the front does not mean that the user
            // has left the editor.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                QPointer<QWidget> guard(w);
                // Checked once the focus has settled, when its new holder is known. The guarded
                // pointer turns null if the editor is deleted in the meantime.
                QTimer::singleShot(0, this, [this, guard] {
                    if (guard)
                        checkLeftEditor(guard);
                });
            }
        }
    }
    return TfrmRootModel::eventFilter(watched, event);
}

// At a width of 600 the buttons stand at x 370 and 480, each 90 wide, which leaves 20 between them
// and 30 at the right edge. The label gets 360 and ends just before the first button; on a panel
// narrower than 240 its width is held at 0.
void TFRMBB_FORM::Panel2Resize() {
    Label1->resize(qMax(0, Panel2->width() - 240), Label1->sizeHint().height());
    BitBtn1->move(Panel2->width() - 230, 8);
    BitBtn2->move(Panel2->width() - 120, 8);
}

void TFRMBB_FORM::BitBtn1Click() {
    if (m_info.id == 0)
        return;
    // Every editor must hold a value, unless the user is leaving.
    if (QApplication::focusWidget() != BitBtn2) {
        for (const Parameter& p : std::as_const(m_info.params)) {
            QWidget* editor = editorOf(p);
            if (editor && !editorFilled(editor)) {
                // Set around the message so that a queued checkLeftEditor does not add a second
                // one while this is open.
                m_checking = true;
                ShowPlainMessage(QStringLiteral("请输入正确的值!"));
                editor->setFocus();
                m_checking = false;
                return;
            }
        }
    }
    // The values go into m_info itself, which RunReport reads. A parameter without an editor keeps
    // the value it was loaded with.
    for (Parameter& p : m_info.params) {
        if (!p.hasEditor())
            continue;
        QVariant value;
        QString display;
        if (ReadEditor(p.number, &value, &display)) {
            p.value = value;
            p.display = display;
        }
    }
    ireport::RunResult result;
    try {
        // The report connection is opened only if RunReport calls this function; a null result
        // tells it that the connection is not available.
        result = ireport::RunReport(HisDB(), m_info, LoginUserId, []() -> db::Connection* {
            OpenReportConnection();
            return ReportConnectionOpen && frmDB ? &frmDB->ReportConnection : nullptr;
        });
    } catch (const ireport::RunFailure& f) {
        if (f.caption.isEmpty())
            ShowPlainMessage(f.text);
        else
            ShowMessageDialog(f.caption, f.text, f.details);
        return;
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
        return;
    }
    // m_report is kept between runs, so the old sets must go first; otherwise a run without a
    // title set would still show the title data of the run before.
    m_report.clearDataSets();
    m_report.bindDataSet(result.main);
    if (result.hasTitle)
        m_report.bindDataSet(result.title);
    if (!m_unsupportedSaid) {
        // once per report chosen, not at every run
        m_unsupportedSaid = true;
        const QString unsupported = m_report.unsupportedObjectsText();
        if (!unsupported.isEmpty())
            ShowPlainMessage(unsupported);
    }
    // Catches a failure in laying out the first page. Once the preview is open, ShowReportPreview
    // reports failures in the remaining pages itself.
    try {
        ShowReportPreview(m_report, this);
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}
