/*
 * Lets the user edit the input method and the lookup preferences held in CurUser. FormShow copies
 * CurUser into the controls at each opening; the OK button copies them back, stores them as four
 * rows in XT_YHCS00 for LoginUserId and closes. Cancel, Escape and the title bar's close button
 * leave both CurUser and the table as they were. CurUser and LoginUserId are shared with the rest
 * of the program, so a login has to come before this window.
 */
#include "app/Tfrmhzyl_yhcswh.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/SessionParameters.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcOptions, "xk.options")

namespace {

// The input methods of the desktop that the window can name.
QStringList installedInputMethods() {
    // Two names are offered on every desktop; the environment can add up to two more. If both
    // variables say "fcitx", it is listed once.
    QStringList list{QStringLiteral("王码五笔型"), QStringLiteral("拼音输入法")};
    for (const char* var : {"QT_IM_MODULE", "GTK_IM_MODULE"}) {
        const QString v = qEnvironmentVariable(var).trimmed();
        if (!v.isEmpty() && !list.contains(v))
            list << v;
    }
    return list;
}

// A text that is not in the list gives index -1, which clears the selection instead of leaving an
// earlier choice standing.
void selectEqual(QComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text)); }

} // namespace

// Writes the four preferences as one unit: the commit follows the last row, and a failure at any
// row rolls back and returns false. Exceptions do not reach the caller.
bool SaveUserLookupPreferences(qint64 userId, const TUser& user) {
    struct Row {
        const char* key;
        QString value;
        const char* note;
    };
    // The keys are plain ASCII and are read as Latin-1; the notes hold Chinese text and must be
    // decoded as UTF-8 when bound.
    const Row rows[] = {{"HZSRF0", user.ImeName, "汉字输入法"},
                        {"FZSRF0", user.LookupColumn, "辅助输入法--查询方式"},
                        {"IPTDRT", user.MatchMode, "辅助输入法--匹配方向"},
                        {"RTNRUM", user.RowCount, "辅助输入法--返回记录数"}};
    try {
        for (const Row& r : rows) {
            // Deleting first makes the insert work whether or not the user already has this row,
            // and leaves one row per key.
            ExecGeneralSQL(QStringLiteral("delete from XT_YHCS00 where YGBH00 = :YGBH00 and NAME00 = :NAME00"),
                           {{QStringLiteral("YGBH00"), userId}, {QStringLiteral("NAME00"), QLatin1String(r.key)}});
            ExecGeneralSQL(QStringLiteral("insert into XT_YHCS00 (YGBH00, NAME00, VALUE0, BZ0000) "
                                          "values (:YGBH00, :NAME00, :VALUE0, :BZ0000)"),
                           {{QStringLiteral("YGBH00"), userId},
                            {QStringLiteral("NAME00"), QLatin1String(r.key)},
                            {QStringLiteral("VALUE0"), db::textOrNull(r.value)},
                            {QStringLiteral("BZ0000"), QString::fromUtf8(r.note)}});
        }
        ExecGeneralSQL(QStringLiteral("commit"));
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcOptions).noquote() << "lookup preferences not saved:" << e.what();
        // The rollback can fail too, for instance on a lost connection; that error is dropped
        // because the first one is already logged and false is returned either way.
        try {
            ExecGeneralSQL(QStringLiteral("rollback"));
        } catch (const std::exception&) {
        }
        return false;
    }
}

Tfrmhzyl_yhcswh::Tfrmhzyl_yhcswh(QWidget* parent) : TfrmRootModel(parent) {
    setObjectName(QStringLiteral("frmhzyl_yhcswh"));
    setWindowTitle(QStringLiteral("选项"));
    // The Dialog flag makes this a window of its own even when it has a parent, with a title and a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("TabSheet1"));
    pages->addTab(page, QStringLiteral("用户参数"));
    auto* pageLayout = new QVBoxLayout(page);

    auto* g1 = new QGroupBox(QStringLiteral("输入法设置"), page);
    g1->setObjectName(QStringLiteral("GroupBox1"));
    auto* f1 = new QFormLayout(g1);
    CmbInputMethod = new QComboBox(g1);
    CmbInputMethod->setObjectName(QStringLiteral("CmbInputMethod"));
    CmbInputMethod->addItems(installedInputMethods());
    f1->addRow(QStringLiteral("汉字输入法"), CmbInputMethod);
    pageLayout->addWidget(g1);

    auto* g2 = new QGroupBox(QStringLiteral("辅助输入法设置"), page);
    g2->setObjectName(QStringLiteral("GroupBox2"));
    auto* f2 = new QFormLayout(g2);
    CmbInputHint = new QComboBox(g2);
    CmbInputHint->setObjectName(QStringLiteral("CmbInputHint"));
    CmbInputHint->addItems({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("拼音码"), QStringLiteral("五笔码")});
    f2->addRow(QStringLiteral("查询方式"), CmbInputHint);
    CmbPPFX = new QComboBox(g2);
    CmbPPFX->setObjectName(QStringLiteral("CmbPPFX"));
    CmbPPFX->addItems({QStringLiteral("向后模糊匹配"), QStringLiteral("前后模糊匹配"), QStringLiteral("完全模糊匹配")});
    f2->addRow(QStringLiteral("匹配方向"), CmbPPFX);
    EditRecNum = new QSpinBox(g2);
    EditRecNum->setObjectName(QStringLiteral("EditRecNum"));
    // The range also limits values set from code: a stored 20000 would show as 10000.
    EditRecNum->setRange(0, 10000);
    EditRecNum->setValue(30);
    f2->addRow(QStringLiteral("返回记录数"), EditRecNum);
    pageLayout->addWidget(g2);
    layout->addWidget(pages);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOk = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &Tfrmhzyl_yhcswh::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);

    // The size must be settled before the centring below. On a free area of 1920 by 1080 at the
    // origin, a 400 by 300 window goes to (959 - 199, 539 - 149) = (760, 390).
    adjustSize();
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void Tfrmhzyl_yhcswh::FormShow() {
    // The base step puts the lookup preferences into the form's lookup edits and has to run first.
    TfrmRootModel::FormShow();
    selectEqual(CmbInputMethod, CurUser.ImeName);
    selectEqual(CmbInputHint, CurUser.LookupColumn);
    selectEqual(CmbPPFX, CurUser.MatchMode);
    bool ok = false;
    // RowCount is text: " 50 " gives 50, while an empty or non-numeric value leaves the number
    // already in the box, 30 in a new window.
    const int rows = CurUser.RowCount.trimmed().toInt(&ok);
    if (ok)
        EditRecNum->setValue(rows);
}

void Tfrmhzyl_yhcswh::BtnOkClick() {
    CurUser.ImeName = CmbInputMethod->currentText();
    // With nothing selected, CurUser keeps its earlier value, so a preference unknown to the list
    // is not wiped for the running session. The input method above has no such check and becomes
    // empty.
    if (CmbInputHint->currentIndex() >= 0)
        CurUser.LookupColumn = CmbInputHint->currentText();
    if (CmbPPFX->currentIndex() >= 0)
        CurUser.MatchMode = CmbPPFX->currentText();
    CurUser.RowCount = EditRecNum->text();
    // The rows take the texts of the controls, as the window shows them.
    TUser shown = CurUser;
    // The copy differs from CurUser only where a list has no selection: the row then gets the
    // empty text through db::textOrNull, while the session keeps the old value.
    shown.LookupColumn = CmbInputHint->currentText();
    shown.MatchMode = CmbPPFX->currentText();
    // The result is not used: CurUser already holds the choices for this session, and a failed
    // save is logged by the function.
    SaveUserLookupPreferences(LoginUserId, shown);
    close();
}

void Tfrmhzyl_yhcswh::keyPressEvent(QKeyEvent* event) {
    // This is a plain widget and not a QDialog, so Escape would not close it by itself. Other keys
    // go on to the base class.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmRootModel::keyPressEvent(event);
}
