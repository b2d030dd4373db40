#pragma once

#include "lab/SampleApproval.h"
#include "platform/db/Connection.h"

#include <QObject>
#include <QString>
#include <functional>

class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QWidget;
class TInputEditBDE;

namespace lab {

// What the microbiology mode reads from the lab window.
struct BacteriaContext {
    std::function<QString()> listDate;       // "YYYYMMDD"
    std::function<int()> viewMode;           // 0 "对 应" … 4 "全 部"
    std::function<QString()> headerSample;   // the header's sample number
    std::function<QString()> caption;        // the caption of the error dialogs
    std::function<QString()> listPatientNo;  // the sample list row's inpatient or registration number
    std::function<void(const QString&)> showSpecimenComment; // into the header's specimen comment
};

// The microbiology mode of the lab window: the bacteria and antibiotic grids that stand in for
// the result grid, the page "细菌抗生素" with the group, genus and bacteria lookups and the
// candidate antibiotics, and the page "-评语-". The window places the three widgets and calls
// the routines; every change is written at once through the bacteria results' statements.
class TBacteriaMode : public QObject {
    Q_OBJECT
public:
    TBacteriaMode(db::Connection& connection, BacteriaContext context, QWidget* parent);

    QWidget* resultGroup() const { return m_resultGroup; }
    QWidget* antibioticPage() const { return m_antibioticPage; }
    QWidget* commentPage() const { return m_commentPage; }

    // The antibiotic group last chosen; lives as long as the program.
    static QString CurrentAntibioticGroup;

    void LoadBacteriaResults(const QString& date, const QString& sample);
    void SaveBacteriaComments();
    // The approval of the header's sample; false when nothing was approved (said here).
    bool ApproveBacteriaResults(const ApprovalInput& in);
    // The grids' edit state from the state of a sample.
    void setEditStateFrom(const QString& date, const QString& sample);
    bool editable() const { return m_editable; }
    void clear();

    // The bacteria list.
    int bacteriaCount() const;
    int currentBacteriaRow() const;
    void setCurrentBacteriaRow(int row);
    QString bacteriaValue(int row, const QString& field) const;
    // Writes a bacteria's result text, remark or report number as if typed into its cell.
    void setBacteriaCell(int row, int column, const QString& text);
    // The result texts of the result menu (empty in mode 3 or on an empty list), and the choice.
    QStringList bacteriaResultMenuTexts() const;
    void ListResultMenuClick(const QString& text);

    // The antibiotic results of the current bacteria.
    int antibioticCount() const;
    QString antibioticValue(int row, const QString& field) const;
    int antibioticRowOf(const QString& kssid) const;
    // Writes MIC, KB, sensitivity or remark as if typed into the cell of the row.
    void setAntibioticCell(int row, int column, const QString& text);
    void setCurrentAntibioticRow(int row);
    // Why the last zone diameter got no category (empty when it got one).
    QString interpretationNote() const;

    // The candidates.
    int candidateCount() const;
    QString candidateValue(int row, const QString& field) const;
    void QRY_KSS000XY0000Change(int row, bool tick);
    void bbtnInsertClick();

    // The lookups chosen as their Enter does it (tests and the lookups' Enter).
    void chooseGroup(const QString& id);
    void chooseGenus(const QString& id);
    void chooseBacteria(const QString& id);
    void ipeFZLBKeyDown();
    void IPEDt_xjflKeyDown();
    void IPEDt_xjKeyDown();
    void focusGroupLookup();

    void DeleteAntibioticResult();
    void DeleteBacteriaResult();
    void ShowBacteriaEditor(const QString& typed);
    // Enter in, or leaving, the bacteria editor with a chosen bacteria.
    void InpEdtXJAccept(bool byEnter);

    // Comments.
    void edtZJPYDHKeyPress();
    void mmoQryZJPYDblClick();

    // Column numbers of the grids.
    enum BacteriaColumn { BcName, BcResult, BcRemark, BcReport, BcCount };
    enum AntibioticColumn { AcNo, AcName, AcMic, AcKb, AcSensitivity, AcRemark, AcCount };

    QTableView* DG_XJJG00;
    QTableView* DG_KSSJG0;
    QTableView* DG_KSS000;
    QStandardItemModel* QRY_XJJG00;
    QStandardItemModel* QRY_KSSJG0;
    QStandardItemModel* QRY_KSS000;
    TInputEditBDE* InpEdtXJ;
    TInputEditBDE* ipeFZLB;
    TInputEditBDE* IPEDt_xjfl;
    TInputEditBDE* IPEDt_xj;
    QPushButton* bbtnInsert;
    QPlainTextEdit* mmoLCPY;
    QPlainTextEdit* mmoZJPY;
    QLineEdit* edtZJPYDH;
    QPlainTextEdit* mmoQryZJPY;
    QPlainTextEdit* mmoBZ;
    QLabel* LblYMSM;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildResultGroup(QWidget* parent);
    void buildAntibioticPage(QWidget* parent);
    void buildCommentPage(QWidget* parent);
    void QRY_XJJG00AfterScroll();
    void loadAntibiotics(const QString& xjid);
    void loadCandidates(const QList<QVariantMap>& rows);
    void reload(const QString& xjid, const QString& kssid = {});
    void bacteriaItemChanged(QStandardItem* item);
    void antibioticItemChanged(QStandardItem* item);
    void candidateItemChanged(QStandardItem* item);
    void applyEditState();
    QString currentXjid() const;
    QString headerState() const;
    QString chosenBacteria() const;
    void failed(const QString& summary, const QString& error);
    void showBacteriaMenu(const QPoint& globalPos, int column);

    db::Connection& m_conn;
    BacteriaContext m_ctx;
    QWidget* m_resultGroup;
    QWidget* m_antibioticPage;
    QWidget* m_commentPage;
    QString m_pyrq, m_ybh;
    bool m_editable = false;
    bool m_loading = false;
    bool m_commentsLoaded = false;
    int m_editorRow = -1;
    QString m_note;
};

} // namespace lab
