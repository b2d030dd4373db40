/*
 * Builds input controls at run time from a list of template parameters and writes what the user
 * enters back into that list. ShowTemplateParams drives the path: it has the editors built, fills
 * the choice of other statements, waits for the user and reads the values on OK. m_editors joins
 * building and reading: it has one entry per visited parameter, at the parameter's own position,
 * null where nothing is asked. So BuildEditors must run before ReadValues, on the same list. List
 * and lookup editors take their content from the "His_DB" connection; a statement that fails shows
 * a warning and leaves that editor unfilled.
 */
#include "reports/UnitTpl_ParamValue.h"

#include "app/MessageService.h"
#include "controls/DateTyping.h"
#include "controls/ExpandComboBox.h"
#include "controls/FormKey.h"
#include "controls/QWEditVCL.h"
#include "controls/SkinInputEdit.h"
#include "platform/db/Connection.h"

#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

constexpr int kEditorWidth = 140;
constexpr int kEditorHeight = 21;
constexpr int kPanelDesignHeight = 237;

// The light green of the text, number and date editors, aqua while they have the focus.
const char* kEditorStyle = "%1 { background: #cce8cc; } %1:focus { background: aqua; }";

QString listCaption() { return QStringLiteral("下拉框编辑"); }

// Runs a parameter's stored statement and returns its rows and columns in data. A failure is
// reported here, with the statement and the database error in one message, so callers just skip
// their filling step on false and the dialog still opens.
bool readList(const QString& sql, TemplateData& data, int maxRows) {
    QString error;
    if (!ReadTemplateRows(db::Connection::find(QStringLiteral("His_DB")), sql, {}, data, &error, maxRows)) {
        Messages().showBox(QStringLiteral("无效的SQL语句：") + sql + QStringLiteral("\n") + error, listCaption(),
                           MessageService::Icon::Warning);
        return false;
    }
    return true;
}

// The word after the first "from" of a statement, up to the next blank.
QString tableAfterFrom(const QString& sql) {
    // Matches "from" as a whole word in either case and across line breaks. "select a from T1,T2
    // where b=1" gives "T1,T2", since only a blank ends the capture; a statement without "from"
    // gives an empty string.
    static const QRegularExpression from(QStringLiteral(R"(\bfrom\s+(\S+))"), QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace

// Sets up the fixed frame of the dialog; the parameter editors come later from BuildEditors. The
// widgets are owned by their Qt parents, so the member pointers are never deleted by hand.
TFrm_Tpl_ParamValue::TFrm_Tpl_ParamValue(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_Tpl_ParamValue"));
    setWindowTitle(QStringLiteral("自定义参数"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    PnlCtrl = new QFrame(this);
    PnlCtrl->setObjectName(QStringLiteral("PnlCtrl"));
    PnlCtrl->setFrameShape(QFrame::Panel);
    PnlCtrl->setFrameShadow(QFrame::Raised);
    PnlCtrl->setMinimumSize(390, kPanelDesignHeight);
    PnlCtrl->resize(390, kPanelDesignHeight);
    layout->addWidget(PnlCtrl, 1);
    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("PnlBottom"));
    auto* row = new QHBoxLayout(bottom);
    EcmbOtherSQLs = new TExpandComboBox(bottom);
    EcmbOtherSQLs->setObjectName(QStringLiteral("EcmbOtherSQLs"));
    EcmbOtherSQLs->setMinimumWidth(160);
    EcmbOtherSQLs->setVisible(false);
    row->addWidget(EcmbOtherSQLs);
    row->addStretch(1);
    BtnOk = new QPushButton(QStringLiteral("确定(&O)"), bottom);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // Push buttons in a QDialog are auto-default, so Enter in an editor would click one of them
    // and close the dialog. Both buttons switch that off.
    BtnOk->setAutoDefault(false);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), bottom);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    row->addWidget(BtnOk);
    row->addWidget(BtnCancel);
    layout->addWidget(bottom);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormKey1 = new TFormKey(this);
    FormKey1->setObjectName(QStringLiteral("FormKey1"));
    FormKey1->Active = true;
    FormKey1->Options = TFormKey::moEnter;
}

QWidget* TFrm_Tpl_ParamValue::addLabel(const QString& text, const QRect& box) {
    auto* label = new QLabel(text, PnlCtrl);
    QFont f = label->font();
    f.setPointSize(9);
    label->setFont(f);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setGeometry(box);
    return label;
}

// Creates the editors for positions 0 to lastIndex inclusive and can be called again, as it first
// clears the panel. Each pass of the loop must append exactly one entry to m_editors, also for a
// parameter that is not asked, because ReadValues and editorAt find the editor by the parameter's
// position.
void TFrm_Tpl_ParamValue::BuildEditors(const QList<TSqlParamList>& params, int lastIndex) {
    // Direct children only: deleting a date-time panel also deletes the controls inside it, so a
    // recursive list would hold pointers to widgets that are already gone.
    qDeleteAll(PnlCtrl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_editors.clear();
    int x = 100, y = 15;
    int right = 0;
    // Editors run down a column in steps of 36 and then move 240 to the right. At the design
    // height of 237 the tops are 15, 51, 87, 123, 159 and 195; the next would be 231, and 231 + 21
    // = 252 exceeds 237, so the seventh editor starts at y 15 and x 340.
    const int panelHeight = PnlCtrl->height();
    auto newColumnIfFull = [&](int needed) {
        if (panelHeight < needed) {
            y = 15;
            x += 240;
        }
    };
    for (int i = 0; i <= lastIndex && i < params.size(); ++i) {
        const TSqlParam& p = params[i].Param;
        if (IsSystemValueName(p.Name)) {
            // Holds the place of a parameter that the user is not asked for. Without it the later
            // editors would be read into the wrong parameters.
            m_editors << nullptr;
            continue;
        }
        QWidget* editor = nullptr;
        // The number is the position in the list, so skipped parameters leave gaps: with the
        // second one skipped the names are Param0 and Param2.
        const QString name = QStringLiteral("Param%1").arg(i);
        // Edit types: 0 text, 1 number, 2 list filled by a statement, 3 list written out in
        // ListText, 4 date, 5 date with time, 6 lookup. Types 5 and the default leave through
        // continue and do their own bookkeeping; the others reach the shared placement after the
        // switch.
        switch (p.EditType) {
        case 0:
        case 1: {
            auto* e = new TQWAdvEdit(PnlCtrl);
            if (p.EditType == 1) {
                e->setEditType(TQWAdvEdit::etFloat);
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(-?\d*\.?\d*)")), e));
            }
            // The style text has %1 twice, and one arg call replaces both with the class name.
            e->setStyleSheet(QString::fromLatin1(kEditorStyle).arg(QStringLiteral("QLineEdit")));
            editor = e;
            break;
        }
        case 2:
        case 3: {
            auto* c = new TQWAdvComboBox(PnlCtrl);
            c->setEditable(false);
            if (p.EditType == 2) {
                TemplateData rows;
                if (!p.ListText.trimmed().isEmpty() && readList(p.ListText, rows, -1))
                    for (const QVariantList& r : rows.Rows) {
                        // ItemsId and the visible items grow together, first column as id and
                        // second as text, because ReadValues uses the combo box index to pick the
                        // id. A missing column adds an empty string to keep both lists the same
                        // length.
                        c->ItemsId << (r.size() > 0 ? r.at(0).toString() : QString());
                        c->addItem(r.size() > 1 ? r.at(1).toString() : QString());
                    }
            } else {
                // Ids come before "||" and texts after it, each separated by "|". "1|2||A|B" has
                // the mark at 3, so the ids are "1|2" and the texts start at 5 with "A|B". Without
                // the mark there are ids but just one blank entry to show.
                const qsizetype sep = p.ListText.indexOf(QStringLiteral("||"));
                const QString ids = sep >= 0 ? p.ListText.left(sep) : p.ListText;
                const QString texts = sep >= 0 ? p.ListText.mid(sep + 2) : QString();
                if (!p.ListText.isEmpty()) {
                    c->ItemsId = ids.split(QLatin1Char('|'));
                    c->addItems(texts.split(QLatin1Char('|')));
                }
            }
            // Shows the whole list without scrolling and preselects the first entry. An empty list
            // keeps index -1, which ReadValues turns into empty strings.
            if (c->count() > 0) {
                c->setMaxVisibleItems(c->count());
                c->setCurrentIndex(0);
            }
            editor = c;
            break;
        }
        case 4: {
            auto* d = new TQWAdvDatePicker(PnlCtrl);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setDate(QDate::currentDate());
            d->setStyleSheet(QString::fromLatin1(kEditorStyle).arg(QStringLiteral("QDateEdit")));
            TakeTypedDigits(d);
            editor = d;
            break;
        }
        case 5: {
            auto* panel = new QFrame(PnlCtrl);
            panel->setFrameShape(QFrame::NoFrame);
            // The panel starts 98 left of the column so that its label fits inside, and the two
            // controls at 98 within it line up with the other editors at x.
            panel->setGeometry(x - 98, y, 240, 57);
            auto* d = new TQWAdvDatePicker(panel);
            d->setObjectName(QStringLiteral("DatePart"));
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setDate(QDate::currentDate());
            d->setGeometry(98, 0, kEditorWidth, kEditorHeight);
            d->setStyleSheet(QStringLiteral("QDateEdit:focus { background: aqua; }"));
            auto* t = new QTimeEdit(panel);
            t->setObjectName(QStringLiteral("TimePart"));
            t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            t->setTime(QTime(0, 0, 0));
            t->setGeometry(98, 36, kEditorWidth, kEditorHeight);
            TakeTypedDigits(d);
            TakeTypedDigits(t);
            auto* label = new QLabel(p.Name, panel);
            label->setGeometry(0, 0, 95, kEditorHeight);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            panel->setObjectName(name);
            m_editors << panel;
            right = qMax(right, x + kEditorWidth);
            y += 57 + 15;
            newColumnIfFull(y + kEditorHeight);
            continue;
        }
        case 6: {
            // This type has its own narrower label, so the shared label code further down leaves
            // type 6 out.
            addLabel(p.Name, QRect(x - 48, y + 3, 40, kEditorHeight));
            auto* e = new TInputEditBDE(PnlCtrl);
            e->DataBaseName = QStringLiteral("His_DB");
            e->InputFieldIndex = svPYM;
            if (!p.ListText.trimmed().isEmpty()) {
                // The statement runs as it is stored, to learn its columns; no row is read.
                TemplateData shape;
                if (readList(p.ListText, shape, 0)) {
                    // The statement's columns are used by position, whatever they are called:
                    // name, code, pinyin code, wubi code. Fewer columns leave the remaining input
                    // fields unset; from the fifth on, the column name serves as the title.
                    TQueryOption& o = e->QueryOption;
                    o.TableName = tableAfterFrom(p.ListText);
                    const QStringList& cols = shape.Columns;
                    if (cols.size() > 0)
                        o.InputFieldMC = cols[0];
                    if (cols.size() > 1)
                        o.InputFieldBM = cols[1];
                    if (cols.size() > 2)
                        o.InputFieldPYM = cols[2];
                    if (cols.size() > 3)
                        o.InputFieldWBM = cols[3];
                    static const QStringList titles{QStringLiteral("名称"), QStringLiteral("编码"), QStringLiteral("拼音码"),
                                                    QStringLiteral("五笔码")};
                    for (int c = 0; c < cols.size(); ++c)
                        o.addField(cols[c], c < 4 ? titles[c] : cols[c], c == 0 ? 180 : 80, c != 4);
                }
            }
            editor = e;
            break;
        }
        default:
            m_editors << nullptr;
            continue;
        }
        editor->setObjectName(name);
        editor->setGeometry(x, y, kEditorWidth, kEditorHeight);
        if (p.EditType != 6) {
            QWidget* label = addLabel(p.Name, QRect(x - 95, y, 90, kEditorHeight));
            static_cast<QLabel*>(label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        m_editors << editor;
        // Records the right edge of editors really placed. x alone would not do, as it already
        // points to a new column when the last editor just filled the old one.
        right = qMax(right, x + kEditorWidth);
        y += 36;
        newColumnIfFull(y + 57 - 36);
    }
    // Wide enough for every column of editors.
    if (right + 20 > PnlCtrl->width()) {
        PnlCtrl->setMinimumWidth(right + 20);
        PnlCtrl->resize(right + 20, PnlCtrl->height());
    }
    adjustSize();
}

// Writes DisplayText and Value of the parameters that have an editor; the others keep what they
// had. The casts rest on EditType alone, so the list must have the same order and edit types as
// when BuildEditors ran.
void TFrm_Tpl_ParamValue::ReadValues(QList<TSqlParamList>& params, int lastIndex) const {
    for (int i = 0; i <= lastIndex && i < params.size() && i < m_editors.size(); ++i) {
        QWidget* w = m_editors[i];
        if (!w)
            continue;
        TSqlParam& p = params[i].Param;
        switch (p.EditType) {
        case 0:
        case 1:
            p.DisplayText = p.Value = static_cast<QLineEdit*>(w)->text();
            break;
        case 2:
        case 3: {
            auto* c = static_cast<TQWAdvComboBox*>(w);
            // Value is the id stored at the same index as the visible text. With nothing selected,
            // or no id at that index, it becomes empty.
            const int at = c->currentIndex();
            p.DisplayText = at >= 0 ? c->currentText() : QString();
            p.Value = at >= 0 && at < c->ItemsId.size() ? c->ItemsId.at(at) : QString();
            break;
        }
        case 4: {
            const QDate d = static_cast<QDateEdit*>(w)->date();
            p.DisplayText = d.toString(QStringLiteral("yyyy年MM月dd日"));
            p.Value = d.toString(QStringLiteral("yyyyMMdd"));
            break;
        }
        case 5: {
            const QDate d = w->findChild<QDateEdit*>(QStringLiteral("DatePart"))->date();
            const QTime t = w->findChild<QTimeEdit*>(QStringLiteral("TimePart"))->time();
            p.DisplayText = d.toString(QStringLiteral("yyyy年MM月dd日")) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
            p.Value = d.toString(QStringLiteral("yyyyMMdd")) + t.toString(QStringLiteral("HH:mm:ss"));
            break;
        }
        case 6: {
            // The chosen row gives its first entry as the text and its second as the value. With
            // no choice the text is empty and the value is "0", not an empty string.
            const QStringList& r = static_cast<TLookupEdit*>(w)->ResultList;
            p.DisplayText = r.size() > 0 ? r.at(0) : QString();
            p.Value = r.size() > 1 ? r.at(1) : QStringLiteral("0");
            break;
        }
        default:
            break;
        }
    }
}

void TFrm_Tpl_ParamValue::FillOtherSqls(const QList<QVariantMap>& sqlList) {
    EcmbOtherSQLs->clear();
    EcmbOtherSQLs->Values.clear();
    // Entry 0 is blank in both lists, which keeps texts and statements at equal indexes and gives
    // the user a way to choose no alternative.
    EcmbOtherSQLs->addItem(QString());
    EcmbOtherSQLs->Values << QString();
    for (const QVariantMap& r : sqlList) {
        EcmbOtherSQLs->addItem(r.value(QStringLiteral("F_NAMECN")).toString());
        EcmbOtherSQLs->Values << r.value(QStringLiteral("F_SQL")).toString();
    }
    EcmbOtherSQLs->setCurrentIndex(0);
    EcmbOtherSQLs->setVisible(!sqlList.isEmpty());
}

QString TFrm_Tpl_ParamValue::OtherSql() const {
    // Index 0 is the blank entry and -1 means no selection; both yield an empty string.
    return EcmbOtherSQLs->currentIndex() > 0 ? EcmbOtherSQLs->currentValue() : QString();
}

bool ShowTemplateParams(const QString& templateName, QList<TSqlParamList>& params, QString* otherSql,
                        const QList<QVariantMap>& sqlList) {
    TFrm_Tpl_ParamValue dialog;
    dialog.setWindowTitle(templateName + QStringLiteral("_参数"));
    // The last index is inclusive, hence size - 1. An empty list gives -1, so no editor is built
    // and nothing is read back.
    dialog.BuildEditors(params, int(params.size()) - 1);
    dialog.FillOtherSqls(sqlList);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.ReadValues(params, int(params.size()) - 1);
    if (otherSql)
        *otherSql = dialog.OtherSql();
    return true;
}
