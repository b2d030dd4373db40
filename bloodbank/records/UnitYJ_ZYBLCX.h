#pragma once

#include "app/TfrmOperateModel.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TExpandComboBox;
class TListGrid;
class TRowsTableModel;

// "病人病历浏览": finds inpatients by number, bed, name and sex, shows the items and documents
// of the chosen stay's medical record as a tree, and opens a document in the desktop's word
// processor from a private copy.
class TfrmYJ_ZYBLCX : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmYJ_ZYBLCX(QWidget* parent = nullptr);
    ~TfrmYJ_ZYBLCX() override;

    QToolButton* BtnSearch;
    QToolButton* TBtnRefresh;
    QToolButton* TBtnExit;
    QToolButton* TBtnHelp;
    QLineEdit* edtCWH000;
    QLineEdit* edtXM0000;
    QLineEdit* edtZYH000;
    TExpandComboBox* edtXB0000;
    QTableView* grdBaseInfo;
    QTabWidget* PageControl1;
    QTreeWidget* TrvBLXX00;
    QMenu* PopShow;
    QLabel* StatusBar1;

    TRowsTableModel* patients() const { return m_patients; }
    TListGrid* listGrid() const { return m_list; }
    // The document files opened by this window, still on disk.
    const QStringList& openedFiles() const { return m_files; }

    void BtnSearchClick();
    void grdBaseInfoDblClick();
    void N1Click();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TRowsTableModel* m_patients;
    TListGrid* m_list;
    qint64 m_stay = 0;
    QStringList m_files;
    bool m_shown = false;
};
