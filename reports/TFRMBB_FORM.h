#pragma once

#include "app/TfrmRootModel.h"
#include "platform/reportengine/Report.h"
#include "reports/IntegratedReports.h"


class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TLookupEdit;

// "集成报表": the reports kept in the database that the user may run, in a tree of report
// types; a chosen report's parameter editors are built in the box beside the tree, and "确定"
// runs the report into the report engine's preview.
class TFRMBB_FORM : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TFRMBB_FORM(QWidget* parent = nullptr);

    // State images of the tree's nodes.
    enum StateImage { ReportImage = 0, TypeClosedImage = 1, TypeOpenImage = 2, ReportChosenImage = 3 };
    static constexpr int ReportIdRole = Qt::UserRole;
    static constexpr int StateImageRole = Qt::UserRole + 1;

    QTreeWidget* Treereport = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "确定"
    QPushButton* BitBtn2 = nullptr; // "退出"
    QAction* Action1 = nullptr;     // "焦点返回报表树" (Esc)

    void FillReportTree();
    // Builds the parameter editors of the report; false when the report's row is missing.
    bool LoadReport(int reportId);
    // Sets a lookup editor up over a stored statement; false (after its message) when the
    // statement fails.
    bool SetupLookupEdit(TLookupEdit* edit, const QString& statement);
    // The run of "确定".
    void BitBtn1Click();

    // What the window holds of the chosen report.
    int reportId() const { return m_info.id; }
    const ireport::ReportInfo& report() const { return m_info; }
    const rep::Report& reportObject() const { return m_report; }
    // An editor's value and display text by parameter number (false without such an editor).
    bool ReadEditor(int number, QVariant* value, QString* display) const;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TreereportClick(QTreeWidgetItem* item);
    void clearParameterBox();
    void setStateImage(QTreeWidgetItem* item, int image);
    QWidget* editorOf(const ireport::Parameter& p) const;
    void focusAfter(QWidget* editor);
    // Whether the editor holds a value (a date always does).
    bool editorFilled(QWidget* editor) const;
    void checkLeftEditor(QWidget* editor);
    void Panel2Resize();

    ireport::ReportInfo m_info;
    rep::Report m_report{QStringLiteral("frxReport1")};
    QTreeWidgetItem* m_chosen = nullptr;
    QList<QWidget*> m_boxWidgets;
    bool m_checking = false;
    bool m_filling = false;
    bool m_unsupportedSaid = false; // the definition's objects not shown were named to the user
};
