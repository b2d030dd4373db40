#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TExpandComboBox;
class TInputEditBDE;

namespace lab {

// What the batch entry and batch modification dialogs share: the instrument, the date, the
// list of the day's arranged or matched samples with their ticks, the range of sample numbers,
// the item lookup, "全选", "刷新", "退出" and the status panel. Each dialog adds its command.
class TBatchResultDialog : public QDialog {
    Q_OBJECT
public:
    // The instrument whose code equals `instrument` is chosen.
    TBatchResultDialog(const QString& instrument, QWidget* parent = nullptr);

    QString instrument() const;
    QString dateText() const;
    // The chosen item: its id, name and result type (empty before a choice).
    QString itemId() const;
    QString itemName() const;
    QString itemType() const;

    // The list and its ticks.
    void LoadSampleList();
    int sampleCount() const;
    QString sampleNumber(int row) const;
    bool isTicked(int row) const;
    void setTicked(int row, bool tick);
    QStringList tickedSamples() const;
    QColor rowColour(int row) const;

    void Button1Click();   // "全选"
    void Button4Click();   // "刷新"
    // Sets the chosen item as the lookup would (tests and the lookup's Enter).
    void chooseItem(const QString& id);

    QDateEdit* DTP;
    QCheckBox* CheckBox_ybh;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    TInputEditBDE* IpEdit_csxm;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QLabel* Panel6;
    QTableView* DBGridEh1;
    QStandardItemModel* Qry_JYBRXX;
    TExpandComboBox* EcmbYq;

protected:
    // The range as sample numbers; false when a number was refused (its message shown).
    bool takeRange(QString* first, QString* last);
    void showStatus(const QString& text);
    // Lays the command's own controls below the item lookup.
    QGridLayout* commandArea() const { return m_commandArea; }
    // Enter in the lookup with an item chosen.
    virtual void itemChosen() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // True when an item was chosen; otherwise says so.
    bool requireItem();

private:
    void paintRow(int row);
    QGridLayout* m_commandArea;
    bool m_shownOnce = false;
    bool m_quiet = false; // the list is being filled or painted: no tick handling
};

} // namespace lab
