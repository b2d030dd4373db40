#pragma once

#include "app/TfrmOperateModel.h"
#include "lab/ResultGridModel.h"
#include "lab/SampleHeader.h"

#include <QVariantMap>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;
class TExpandComboBox;
class TInputEditBDE;

namespace lab {
class TBacteriaMode;
class TCopyPanel;
class TMatchingPanel;
class TRangePanel;
class TResultImagePage;
class TSendPanel;
} // namespace lab

// "检验结果处理": the lab-result workstation of one instrument. It lists the instrument's
// samples of a day by state and category, shows the chosen sample's header and results,
// saves each header field and each result cell at once, and recomputes calculated items.
class TFrmJY_jyjgcl_NEW : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrmJY_jyjgcl_NEW(QWidget* parent = nullptr);

    // Shared state of the window.
    QString CurrentYBH000;
    QString CurrentPYRQ00;
    qint64 CurrentBRID00 = 0;
    int NextSampleNumber = 0;
    QString PrintCategory = QStringLiteral("A");
    bool ApproveThenPrint = false;
    // What the range panel does: "PLDY" range print, "PLSH" range approval.
    QString RangePanelMode;
    bool BacteriaMode = false;
    QString BarcodePrefix;
    QString InstrumentRequestItems;
    QString WorkstationInstrument;
    int ListPosition = 0;
    bool SortAscending = true;
    QString PatientClass = QStringLiteral("0");
    bool HeaderUnlocked = false;
    double SedimentFactorValue = 0.0;

    int viewMode() const;
    void setViewMode(int mode);
    QString instrument() const;
    QString listDate() const;
    void setListDate(const QDate& date);
    void selectInstrument(const QString& code);

    // Start-up and list.
    void FormShow() override;
    void EcmbYqChange();
    void RGZtClick();
    void LoadSampleList();
    void moveListTo(int row);
    int listRow() const;
    int listRowCount() const;
    QString listValue(int row, const QString& field) const;
    void QueryLbAfterScroll();
    void TBtnDisplayClick();
    void tsDBGrid1HeadingClick(int column);
    bool JumpToSample(const QString& text);
    // The search panel's "确定": the mode of the first sample found, and the list on it.
    void Button_OKClick();
    // Choosing the instrument by typing: the lookup laid over the instrument combo.
    void ShowInstrumentPicker(const QString& typed);
    void InputEditBDE_yqExit();

    // Header.
    void ClearPatientPanel();
    // The patient class chosen: its number caption ("住 院 号"/"挂 号 号") and the bed field.
    void CmbBoxBrlbChange();
    void CmbYbhChange();
    // Shows the header row of CurrentYBH000; false when the sample has none: the screen is
    // emptied of the sample shown before, then (in modes 1-4) that is said.
    bool LoadSampleHeader();
    // The sample every writer of the window writes into: the sample whose header row is shown
    // (in "对 应" the number being matched); empty when the list's sample cannot be shown.
    QString shownSample() const;
    void LockPatientPanel(bool lock);
    void FindPatientByNumber();
    // Lays a header lookup over the field it serves, with the typed character, and focuses it.
    void ShowLookupEditor(const QString& typed, TInputEditBDE* lookup, QWidget* field);
    // Lays the specimen-comment lookup over the comment combo and focuses it.
    void ShowSpecimenCommentPicker();
    // Leaving a header lookup: the chosen name into its field with the code kept, or both emptied.
    void HeaderLookupExit(TInputEditBDE* lookup);
    // Leaving the specimen-comment lookup: the chosen comment into the combo.
    void IedtBBPYExit();
    // The codes kept by the header's lookups (empty when nothing is chosen).
    QString lookupCode(lab::HeaderLookup which) const;
    QString departmentCode() const { return lookupCode(lab::HeaderLookup::Department); }
    QString doctorId() const { return lookupCode(lab::HeaderLookup::Doctor); }
    QString diagnosisCode() const { return lookupCode(lab::HeaderLookup::Diagnosis); }
    TInputEditBDE* headerLookup(lab::HeaderLookup which) const;
    // The header field a widget is, and the widget of a field.
    lab::HeaderField headerField(const QObject* widget) const;
    QWidget* headerWidget(lab::HeaderField field) const;

    // Result grid and items.
    lab::TResultGridModel* results() const { return m_results; }
    QTableView* resultGrid() const { return tsGrid1; }
    QTableView* listGrid() const { return tsDBGrid1; }
    void TBtnAddClick();
    void TBtnDeleteClick();
    void ApplyPositionPattern(const QString& pattern);
    void CheckBoxHistoryClick();

    QString headerText(const char* name) const;

    // Arrangement: Enter in the barcode edit arranges the scanned specimen onto the number.
    void Edt_TXMKeyPress();
    // Matching: the patient's requests without barcode offered for the header's number.
    void StartMatching();
    void M_SENDClick();
    void M_COPYClick();

    // Approval, printing and revocation.
    enum class Approval { Approved, Declined, Failed, Nothing };
    void TBtnConfirmClick();
    // The approval of the sample on screen. With `error` given a failure is handed back
    // instead of shown.
    Approval ApproveSample(QString* error = nullptr);
    // The approval of the bacteriology sample on screen, then its comments.
    Approval ApproveBacteria();
    void M_SHDYClick();
    void TBtnPrintClick();
    void TBtnPPrintClick();
    void XJJGSPClick();
    void SpB_PLDYClick();
    void TBtnCanClick();
    // Prints through the lab-result library; its failures are shown here.
    void PrintResults(const QString& date, const QString& first, const QString& last, const QString& state);

    // The microbiology mode: on for an instrument of a bacteria group.
    void UpdateBacteriaMode();
    lab::TBacteriaMode* bacteria() const { return BacteriaPanel; }

    // The batch dialogs of the list menu.
    void N2Click();
    void N3Click();

    // The page "图像".
    void PCChange(int index);
    void LoadResultImages();
    lab::TResultImagePage* imagePage() const { return ImagePage; }
    lab::TMatchingPanel* matchingPanel() const { return PanelDy; }
    lab::TSendPanel* sendPanel() const { return SendResult; }
    lab::TCopyPanel* copyPanel() const { return PanelCopy; }
    lab::TRangePanel* rangePanel() const { return Panel_PLDY; }

    // The window sees keys first (Left, Right, End) and filters those of its grids and edits.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    QWidget* buildHeader();
    QWidget* buildListPage();
    void setModeButtons(int mode);
    void writeHeader(int column, const QVariant& value);
    // "没有数据可以审核".
    void nothingToApprove();
    // The header's fields from a header row (a sample's, or in "对 应" the patient's first request).
    void showHeaderRow(const QVariantMap& r);
    // The list's sample cannot be shown: header, sample-number combo, results and bacteria are
    // emptied together.
    void clearShownSample();
    // True while a sample is shown; otherwise says once that nothing can be written.
    bool headerShowsSample();
    // Leaving the result grid's current row for the sample the grid holds: the text of an open
    // cell editor goes into its cell, the editor closes, and the row's input is saved.
    void leaveResultRow();
    void showResultMenu(const QPoint& globalPos, int row);
    void showListMenu(const QPoint& globalPos);
    void resultRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void fillSpecimenComments();
    bool headerKeyPress(QObject* watched, QKeyEvent* key);
    // The event filter's parts: a field left, and the keys of each widget it serves.
    void fieldLeft(QObject* watched, QEvent* event);
    bool instrumentComboKey(QKeyEvent* key);
    bool barcodeKey(QKeyEvent* key);
    bool sampleNumberKey(QKeyEvent* key);
    bool jumpEditKey(QKeyEvent* key);
    bool listGridKey(QKeyEvent* key);
    bool listRemarkKey(QKeyEvent* key);
    bool patternKey(QKeyEvent* key);
    bool resultGridKey(QKeyEvent* key);
    bool windowKey(QObject* watched, QKeyEvent* key);
    bool arrowKey(QWidget* focus, QKeyEvent* key);
    QWidget* lookupField(const TInputEditBDE* lookup) const;
    // A header lookup and its field as a chosen row would leave them (nothing chosen for no name).
    void presetLookup(lab::HeaderLookup which, const QString& name, const QString& code);

    bool m_shown = false;
    bool m_listLoading = false;
    QString m_listOrder = QStringLiteral("YBH000");
    bool m_listDescending = false;
    lab::TResultGridModel* m_results;

    // Left column and header.
    QComboBox* CmbGL;
    QDateEdit* DTP;
    QWidget* PanJbxx;
    TExpandComboBox* CmbYbh;
    TExpandComboBox* CmbBoxBrlb;
    QToolButton* SPBrlb;
    QLineEdit* EditZyh;
    TExpandComboBox* EditBB;
    QLineEdit* EditXm;
    TExpandComboBox* EditXb;
    QLineEdit* EditNl;
    TExpandComboBox* cmbNLDW;
    QLineEdit* EditFb;
    QLineEdit* EditSqks;
    QLineEdit* EditCh;
    QLineEdit* EditCyrq;
    QLineEdit* EditHsrq;
    QLineEdit* EditSqys;
    QLineEdit* EditSqrq;
    QLineEdit* EditJyys;
    QComboBox* CmbBZ;
    QLineEdit* EditLczd;
    QLineEdit* Edt_TXM000;
    QLineEdit* EditDWMC;
    QLineEdit* EditCJBZ;
    TExpandComboBox* ecmbBBBZ0;
    TExpandComboBox* EcmbBBZT;
    QCheckBox* CheckBoxHistory;
    QCheckBox* CheckB_JZBG;
    // The hidden code lookups laid over department, doctor, diagnosis and specimen comment.
    TInputEditBDE* IpEdit_BM;
    TInputEditBDE* IpEdit_sqys;
    TInputEditBDE* IpEdit_lczd;
    TInputEditBDE* IedtBBPY;

    // Result page.
    QTabWidget* PageControl1;
    QLabel* PanelZLxm;
    QTableView* tsGrid1;
    QWidget* Panel22;
    QPlainTextEdit* ResultDemo;
    int m_textPanelRow = -1;

    // List page.
    QTabWidget* PC;
    QLabel* lblYQDH;
    TExpandComboBox* EcmbYQ;
    TExpandComboBox* EcmbZYZB;
    TInputEditBDE* InputEditBDE_yq;
    QGroupBox* RGZtBox;
    QButtonGroup* RGZt;
    QLineEdit* Edt_TXM;
    QLineEdit* edtYBH000;
    QCheckBox* ChkJz;
    QLineEdit* EdtYB;
    QPushButton* Button_Query;
    QWidget* Panel19;
    QLineEdit* Edt_xm;
    QLineEdit* Edt_ZYH;
    QTableView* tsDBGrid1;
    QStandardItemModel* QueryLb;
    TExpandComboBox* Edt_BZ;
    QWidget* Panel_MY;
    QComboBox* ComboBox1;
    QPushButton* BitBtn_Next;

    // Tool bar.
    QPushButton* TBtnConfirm;
    QPushButton* TBtnDelete;
    QPushButton* TBtnAdd;
    QPushButton* TBtnExit;
    QPushButton* TBtnPrint;
    QPushButton* TBtnPPrint;
    QPushButton* TBtnCan;
    QPushButton* SpeedButton7;
    QMenu* JGSHDY_Menu;
    bool m_batchApproveEnabled = false;

    // Floating panels and the image page.
    lab::TMatchingPanel* PanelDy;
    lab::TSendPanel* SendResult;
    lab::TCopyPanel* PanelCopy;
    lab::TRangePanel* Panel_PLDY;
    lab::TResultImagePage* ImagePage;
    lab::TBacteriaMode* BacteriaPanel;
};
