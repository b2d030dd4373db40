#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QFrame>
#include <QPair>
#include <QList>
#include <QVariantMap>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The floating panels of the lab-result window: matching requests without barcode to a typed
// sample number, sending results to another number, copying approved results, and the range of
// sample numbers. The window gives each panel what it needs to know and is told what happened.
namespace lab {

// What the panels read from the window.
struct LabPanelContext {
    std::function<QString()> instrument;
    std::function<QString()> listDate;    // "YYYYMMDD"
    std::function<qint64()> userId;
    std::function<bool()> bacteriaMode;
};

// "请选择和标本号": the patient's requests without barcode, ticked onto the typed number.
class TMatchingPanel : public QFrame {
    Q_OBJECT
public:
    TMatchingPanel(db::Connection& connection, LabPanelContext context, QWidget* parent = nullptr);

    // Opens the panel on the matching list; a free number given in the header is taken and the
    // charged requests are ticked onto it.
    void Open(const QList<QVariantMap>& requests, const QString& number);

    // The tick rule: ticking checks the number and the request, unticking takes the request
    // back at once. True when the row ends with the wanted tick.
    bool Query1SFXY00SetText(int row, bool tick);
    bool HasTickedRequests() const;
    bool isTicked(int row) const;
    int rowCount() const { return int(m_rows.size()); }
    const QVariantMap& request(int row) const { return m_rows.at(row); }

    void TBtnAccessClick();
    void TBtnCancelClick();
    void EditDYExit();
    // Leaving the panel: hidden without ticks; with ticks the question whether to confirm.
    void PanelDyExit();

    QLineEdit* EditDY;
    QTableView* DBGridEh3;
    QStandardItemModel* Query1;
    QPushButton* TBtnAccess;
    QPushButton* TBtnCancel;
    QLabel* LabYBH;

    // Told after a confirmed match with the number that comes next.
    std::function<void(int nextNumber)> onConfirmed;
    // Told after a request was taken back (the results on screen changed).
    std::function<void()> onTakenBack;
    // Told when the focus goes back to the header: its number edit (cancel), its sample-number combo.
    std::function<void()> focusHeaderNumber;
    std::function<void()> focusHeaderSampleCombo;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTickShown(int row, bool tick);
    QStringList tickedIds() const;
    void focusChanged(QWidget* old, QWidget* now);

    db::Connection& m_conn;
    LabPanelContext m_ctx;
    QList<QVariantMap> m_rows;
    QList<bool> m_ticks;
    bool m_updating = false;
    bool m_leaving = false;
};

// "发送->": the results of a number that no request uses moved onto another number.
class TSendPanel : public QFrame {
    Q_OBJECT
public:
    TSendPanel(db::Connection& connection, LabPanelContext context, QWidget* parent = nullptr);

    void Open();
    void Button3Click();
    void Button4Click();

    QLineEdit* SourceSample;
    QLineEdit* TagetSample;
    QPushButton* Button3;
    QPushButton* Button4;
    std::function<void()> onSent;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Connection& m_conn;
    LabPanelContext m_ctx;
};

// "从样本号复制：": the approved results of an earlier sample copied into the sample on screen.
class TCopyPanel : public QFrame {
    Q_OBJECT
public:
    TCopyPanel(db::Connection& connection, LabPanelContext context, QWidget* parent = nullptr);

    void Open(const QDate& listDate);
    // Copies into the sample on screen.
    void TBtnCopyClick(const QString& currentYbh, const QString& currentPyrq);

    QLineEdit* Edit1;
    QDateEdit* DTPRq;
    QPushButton* TBtnCopy;
    QPushButton* Button2;
    std::function<void()> onCopied;
    // The sample on screen, asked when "确定" is pressed.
    std::function<QPair<QString, QString>()> currentSample;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Connection& m_conn;
    LabPanelContext m_ctx;
};

// "请输入样本号范围": the range of sample numbers that is printed or approved.
class TRangePanel : public QFrame {
    Q_OBJECT
public:
    explicit TRangePanel(QWidget* parent = nullptr);

    void Open();
    // Checks the numbers (messages shown here), swaps them when the second is smaller and hides
    // the panel; false when the range is not complete.
    bool TakeRange(int* from, int* to);
    void SpeedButton8Click();

    QLineEdit* Edt_ybhFrom;
    QLineEdit* Edt_ybhEnd;
    QPushButton* SpB_PLDY;
    QPushButton* SpeedButton8;
    std::function<void()> onConfirm;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace lab
