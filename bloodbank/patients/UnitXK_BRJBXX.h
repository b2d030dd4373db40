#pragma once

#include <QWidget>

class TPatientListPanel;

// The patients' blood-group records: browse, add, change and delete.
class TFrmXK_BRJBXX : public QWidget {
    Q_OBJECT
public:
    explicit TFrmXK_BRJBXX(QWidget* parent = nullptr);

    TPatientListPanel* list;

    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
