#pragma once

#include "reports/PrintTemplate.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QFrame;
class QPushButton;
class TExpandComboBox;
class TFormKey;

// The modal dialog "自定义参数" in which the user fills in a print template's parameters: one
// editor per asked parameter, built at run time by its edit type, and the choice of an
// alternative statement for the template's grid.
class TFrm_Tpl_ParamValue : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Tpl_ParamValue(QWidget* parent = nullptr);

    void BuildEditors(const QList<TSqlParamList>& params, int lastIndex);
    void ReadValues(QList<TSqlParamList>& params, int lastIndex) const;
    // Fills the alternative statements (F_NAMECN shown, F_SQL kept); visible only with rows.
    void FillOtherSqls(const QList<QVariantMap>& sqlList);
    // The chosen alternative statement; empty for the first (empty) entry.
    QString OtherSql() const;

    // The editor of the parameter at that position; nullptr when it is not asked.
    QWidget* editorAt(int index) const { return index >= 0 && index < m_editors.size() ? m_editors[index] : nullptr; }

    QFrame* PnlCtrl = nullptr;
    TExpandComboBox* EcmbOtherSQLs = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    TFormKey* FormKey1 = nullptr;

private:
    QWidget* addLabel(const QString& text, const QRect& box);
    QList<QPointer<QWidget>> m_editors;
};

// Shows the dialog for the template: true on OK with the values read back into `params` and
// the alternative statement in *otherSql; false on cancel with nothing changed.
bool ShowTemplateParams(const QString& templateName, QList<TSqlParamList>& params, QString* otherSql,
                        const QList<QVariantMap>& sqlList);
