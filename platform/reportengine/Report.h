#pragma once

#include "platform/reportengine/DataSet.h"
#include "platform/reportengine/Document.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace rep {

// A report definition that cannot be read, or a memo that a routine sets directly and the
// definition lacks.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A text object ("memo") or a line of a band. Positions in page units, relative to the band.
struct ReportObject {
    enum class Kind { Memo, Line };
    Kind kind = Kind::Memo;
    QString name;
    QRectF box;
    QString text;
    FontSpec font;
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignTop;
    bool wordWrap = true;
    bool allowExpressions = true;
    bool stretch = false;   // grows with its text when its band stretches
    int frameSides = 0;     // 1 left, 2 right, 4 top, 8 bottom
    double frameWidth = 2.6;
    QColor frameColor = Qt::black;
    QColor fill;            // invalid: transparent
    bool visible = true;
};

struct Band {
    enum class Type { ReportTitle, PageHeader, Header, MasterData, Footer, ReportSummary, PageFooter };
    Type type = Type::MasterData;
    QString name;
    double top = 0;         // designer position, page units
    double height = 0;
    QString dataSet;        // master data: the bound data set's name
    int rowCount = 0;       // master data without a data set: repeat this often
    bool stretched = false;
    bool startNewPage = false;
    QList<ReportObject> objects;
};

struct ReportPage {
    QString name;
    QSizeF paperMm{210, 297};
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10; // mm
    QList<Band> bands;
};

// A report: a definition read from a ".fr3" file (or a built-in layout), data sets bound by
// name, memo texts set by name; prepare() lays the pages out. The definition's script is kept
// as text and never run; objects this engine does not know are skipped with a warning.
class Report {
public:
    Report() = default;
    explicit Report(const QString& name) : m_name(name) {}

    const QString& name() const { return m_name; }
    // The document's name, the title of its PDF and of its print job: the one set, else the
    // definition file's name without ".fr3", else the report object's name.
    QString title() const;
    void setTitle(const QString& title) { m_title = title; }

    // Replaces the definition; throws ReportError when the text is not a report definition.
    void loadFromData(const QByteArray& data, const QString& origin = {});
    void loadFromFile(const QString& path);
    // Loads a definition shipped with the program (ReportDefinitionPath()) when there is one and
    // returns true; otherwise keeps the definition it has (a built-in layout) and returns false.
    // A file that is there but cannot be read throws ReportError.
    bool loadShipped(const QString& fileName);
    // A report object carrying its built-in layout ("frxReport1", "frxReport2").
    static Report withBuiltInLayout(const QString& reportName);
    // Whether a definition has been loaded (a file or a built-in layout).
    bool isLoaded() const { return !m_pages.isEmpty(); }
    const QString& origin() const { return m_origin; }

    // Binds a data set under its name; a definition's band names it with DataSet or DataSetName.
    void bindDataSet(const DataSet& dataSet);
    void clearDataSets() { m_dataSets.clear(); }

    // Sets the text of every memo with exactly that name; an unknown name changes nothing.
    // Returns how many memos were set.
    int setMemosByName(const QString& name, const QString& text);
    // Sets a memo that the definition must have; throws ReportError naming the memo otherwise.
    void setMemo(const QString& name, const QString& text);
    bool hasMemo(const QString& name) const;
    // The text of the first memo of that name (empty when there is none).
    QString memoText(const QString& name) const;

    // Lays the pages out with the bound data.
    Document prepare() const;

    const QString& scriptText() const { return m_script; }
    // What was skipped or could not be worked out while reading or preparing.
    QStringList warnings() const { return m_warnings; }
    const QList<ReportPage>& pages() const { return m_pages; }
    QList<ReportPage>& pages() { return m_pages; }

private:
    void warn(const QString& text) const;

    QString m_name;
    QString m_title;
    QString m_origin;
    QString m_script;
    QList<ReportPage> m_pages;
    QHash<QString, DataSet> m_dataSets; // by upper-case name
    mutable QStringList m_warnings;

    friend class Renderer;
};

// Sets every memo of that name; a name the report does not have changes nothing.
void SetReportMemo(Report& report, const QString& componentName, const QString& text);

// The definitions ship inside the program (resources under ":/reports/"). A site changes one by
// putting its own file of the same name in the report folder: the folder a setting names
// (SetReportFolder), else "reports" beside the executable, or one folder up.
QString ReportFolder();
void SetReportFolder(const QString& folder);
// Whether the definitions built into the program are used where the folder has no file (tests
// turn them off to see what a missing definition does).
void SetBuiltInReportDefinitions(bool used);
// The path of a definition: the folder's file when there is one, else the built-in one, else
// the folder's path (which does not exist).
QString ReportDefinitionPath(const QString& fileName);

// The built-in layouts of the data module's report objects "frxReport1" and "frxReport2",
// used when a definition file is missing; empty for other names.
QByteArray BuiltInLayout(const QString& reportName);

} // namespace rep
