#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

// The splash window shown from start-up until the main window stands: a picture, two hidden
// title labels and a status line whose colour cycles blue, teal, red every 500 ms.
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    QLabel* lblTitle1;
    QLabel* lblTitle2;
    QLabel* lblStatus;
    QTimer* Timer1;

    void SetTitles(const QString& title);
    QColor statusColor() const;
    // The timer's step: the next colour of the cycle.
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_colourStep = 0;
};
