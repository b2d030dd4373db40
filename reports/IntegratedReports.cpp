/*
 * Lists the stored reports a user may run, loads one with its parameters, and runs it into a main
 * data set and a one-row title set. The caller loads a ReportInfo, puts the editors' values into
 * its parameters and passes it to RunReport, which checks the right again and branches on the
 * kind. A statement report binds values by upper-case name on the main connection, after an
 * optional pre-processing procedure; a procedure report uses a connection of its own. Both runners
 * turn database errors from the run into RunFailure, so the window has one type to show.
 */
#include "reports/IntegratedReports.h"

#include "app/Helpers.h"
#include "app/PublicVars.h"
#include "platform/db/Procedures.h"
#include "platform/db/StatementGuard.h"

#include <QDate>
#include <optional>


namespace ireport {

namespace {

// The rule of the report tree: an offered report whose module row of system '0' exists (codes
// compared without their padding blanks), and
// either user 0 or a module given to some group (BZ0000 not '0') granted to one of the user's
// groups.
const char* const kGrantedReports =
    "from XT_XTMK00 A, BB_FR3BB0 B, BB_MBLX00 C "
    "where A.XTDM00 = '0' and TRIM(A.MKDM00) = '0@' || TRIM(CAST(B.BBID00 AS VARCHAR(20))) and B.ZT0000 = '0' "
    "and B.MBLX00 = C.MBLX00 "
    "and ((:YGBH00 = 0) or (A.BZ0000 <> '0' and A.MKDM00 in (select MKDM00 from XT_ZBQX00 where XTDM00 = '0' "
    "and ZBDM00 in (select ZBDM00 from VW_XT_YHZB00 where YGBH00 = :YGBH00)))) ";

// Maps a database NULL to an empty string, so the callers can trim and compare without a null
// test.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Gives the first match in any letter case. The pointer goes into info.params, so it must not be
// kept past a change of that list.
const Parameter* findParameter(const ReportInfo& info, const QString& name) {
    for (const Parameter& p : info.params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// A number parameter's value from its text; an empty text is NULL.
QVariant numberValue(const QVariant& value) {
    // Blank text becomes a NULL of type double and not 0, so a statement can tell "not given" from
    // zero. " 12.5 " gives 12.5; "abc" throws, with the text as the details.
    const QString t = text(value).trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::Double));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        throw RunFailure({}, QStringLiteral("请输入正确的值!"), t);
    return d;
}

// The login value or the editor's value of a statement parameter; the pre-processing output is
// filled in later.
QVariant statementValue(const Parameter& p) {
    if (p.flag == QLatin1String("1"))
        return SessionValue(p.listSql.trimmed());
    return p.value;
}

// Types other than NumberValue go as text, dates included: in a statement report a date is bound
// as "20240315". The procedure report converts its dates before it comes here.
QVariant typedValue(const Parameter& p, const QVariant& value) {
    if (p.valueType == NumberValue)
        return numberValue(value);
    return text(value);
}

// The title row: each parameter's text under its name, then the operator's data.
rep::DataSet titleRow(const ReportInfo& info, const QHash<QString, QVariant>& values, bool withDept) {
    QStringList fields;
    QVariantList row;
    for (const Parameter& p : info.params) {
        // The test comes before both lists grow, so names and values stay paired by position. Of
        // two parameters whose names differ just in letter case, the first one is shown.
        if (p.name.isEmpty() || fields.contains(p.name, Qt::CaseInsensitive))
            continue;
        fields << p.name;
        // A parameter without editor carries its login value or the procedure's output.
        row << (p.hasEditor() ? QVariant(p.display) : QVariant(text(values.value(p.name.toUpper()))));
    }
    fields << QStringLiteral("操作员姓名") << QStringLiteral("操作员胸卡号") << QStringLiteral("医院名称");
    row << PublicVars.UserName << PublicVars.BadgeNo << PublicVars.HospitalName;
    if (withDept) {
        fields << QStringLiteral("操作员部门") << QStringLiteral("操作员部门ID");
        row << PublicVars.DeptName << PublicVars.DeptId;
    }
    return rep::DataSet(TitleDataSetName(), fields, {row});
}


// The order matters: known values first, then the pre-processing and its output, then the select,
// and the undo after the rows are held in the result. The title row is built last because it shows
// the procedure's output as well.
RunResult runStatementReport(db::Connection& main, ReportInfo& info) {
    const QString statement = ReportStatement(main, info.id);
    QHash<QString, QVariant> values; // by upper-case name
    for (const Parameter& p : info.params)
        if (!p.name.isEmpty() && p.flag != QLatin1String("2"))
            values.insert(p.name.toUpper(), typedValue(p, statementValue(p)));

    RunResult result;
    // What the pre-processing writes serves this run only: it is undone once the rows are read,
    // so that no write lock is held while the preview is open.
    std::optional<db::ScratchWork> scratch;
    if (!info.preProcedure.trimmed().isEmpty()) {
        // Begun before the procedure runs, so that its writes fall inside the scratch work.
        // Without a procedure the optional stays empty and no undo is made.
        scratch.emplace(main);
        QString output;
        try {
            output = RunPreprocessProc(main, info);
        } catch (const db::DbError& e) {
            // An unset output would feed the statement a wrong batch: the run stops.
            throw RunFailure(QStringLiteral("预处理过程执行失败"), e.message(), info.preProcedure);
        }
        // The procedure gives one output value, and each named parameter with flag "2" receives
        // that same value, converted to its own type.
        for (const Parameter& p : info.params)
            if (p.flag == QLatin1String("2") && !p.name.isEmpty())
                values.insert(p.name.toUpper(), typedValue(p, output));
    }
    db::Params params;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        params.insert(it.key(), it.value());
    try {
        const db::StoredResult rows = db::RunStoredSelect(main, statement, params);
        // The rows are stored in the result here, before the undo below takes away what the select
        // may have read.
        result.main = rep::DataSet(MainDataSetName(), rows.columns, rows.rows);
    } catch (const db::DbError& e) {
        throw RunFailure(QStringLiteral("sql语句出错"), e.message(), statement);
    }
    if (scratch)
        scratch->undo();
    if (!info.params.isEmpty()) {
        result.title = titleRow(info, values, true);
        result.hasTitle = true;
    }
    return result;
}

RunResult runProcedureReport(ReportInfo& info, const std::function<db::Connection*()>& openReportConnection) {
    // An empty std::function would throw when called, so it is tested first and treated like a
    // connection that is not open.
    db::Connection* connection = openReportConnection ? openReportConnection() : nullptr;
    if (!connection || !connection->isOpen())
        throw RunFailure({}, QStringLiteral("ADO连接不成功"));
    db::ProcCall call(info.procName.trimmed());
    QHash<QString, QVariant> values;
    for (const Parameter& p : info.params) {
        if (p.name.isEmpty())
            continue;
        QVariant value;
        if (p.valueType == DateValue) {
            // "20240315" becomes 15 March 2024. A text that does not fit the pattern gives an
            // invalid QDate, not an exception.
            value = QDate::fromString(text(p.value), QStringLiteral("yyyyMMdd"));
        } else {
            // There is no pre-processing on this path, so a flag other than "0" means a lookup by
            // login name, which is empty for an unknown name.
            const QVariant source = p.flag != QLatin1String("0") ? QVariant(SessionValue(p.listSql.trimmed())) : p.value;
            value = typedValue(p, source);
        }
        // For an asked parameter the raw editor value is kept here, while the procedure gets the
        // typed one; titleRow needs the former just for parameters without an editor.
        values.insert(p.name.toUpper(), p.flag != QLatin1String("0") ? value : p.value);
        call.in(p.name, value);
    }
    RunResult result;
    try {
        const db::StoredResult rows = db::OpenResultProcedure(*connection, call);
        result.main = rep::DataSet(MainDataSetName(), rows.columns, rows.rows);
    } catch (const db::DbError& e) {
        // Closed here as well, because the throw leaves before the close further down.
        connection->close();
        throw RunFailure(QStringLiteral("sql语句出错"), e.message(), info.procName);
    }
    // The report connection only reads for the report; it is closed after each run.
    connection->close();
    if (!info.params.isEmpty()) {
        result.title = titleRow(info, values, false);
        result.hasTitle = true;
    }
    return result;
}

} // namespace

QString RunPreprocessProc(db::Connection& main, const ReportInfo& info) {
    // The name comes from the report's own row, so it is looked up among the registered procedures
    // before a call is built; an unregistered one ends in a DbError and nothing runs.
    if (!db::ProcedureRegistry::find(info.preProcedure))
        throw db::DbError(QStringLiteral("存储过程 %1 未登记，不能执行").arg(info.preProcedure));
    db::ProcCall call(info.preProcedure);
    QString output;
    QString lastType = QStringLiteral("CHAR");
    const QList<QVariantMap> rows = main.rows(
        QStringLiteral("select CSMC00, CSLX00, OUTBZ0, CSZ000 from BB_YCLPCS where BBID00 = :BBID00 order by XH0000"),
        {{QStringLiteral("BBID00"), info.id}});
    for (const QVariantMap& row : rows) {
        const QString name = text(row.value(QStringLiteral("CSMC00"))).trimmed();
        QString type = text(row.value(QStringLiteral("CSLX00"))).trimmed().toUpper();
        // An unknown or blank type takes over the type of the row before it, starting from CHAR:
        // the types NUMBER, blank, CHAR are read as NUMBER, NUMBER, CHAR. This makes the XH0000
        // order of the query part of the meaning.
        if (type != QLatin1String("CHAR") && type != QLatin1String("NUMBER"))
            type = lastType;
        lastType = type;
        // Whatever is not marked IN counts as an output. With several outputs the last name wins,
        // and its value is the one returned.
        if (text(row.value(QStringLiteral("OUTBZ0"))).trimmed().compare(QLatin1String("IN"), Qt::CaseInsensitive) != 0) {
            output = name;
            call.out(name);
            continue;
        }
        const QString source = text(row.value(QStringLiteral("CSZ000"))).trimmed();
        QVariant value = source;
        // A source with a leading colon refers to a report parameter, so ":X1" takes the value of
        // parameter X1; other text is passed as a constant. A reference to an unknown parameter
        // stops the call, since a guessed value could prepare the wrong data.
        if (source.startsWith(QLatin1Char(':'))) {
            const Parameter* p = findParameter(info, source.mid(1));
            if (!p)
                throw db::DbError(QStringLiteral("预处理参数 %1 引用的报表参数 %2 不存在").arg(name, source));
            // Goes through statementValue, so a reference to a login parameter gives the login
            // value and not an editor's.
            value = statementValue(*p);
        }
        if (type == QLatin1String("NUMBER"))
            value = numberValue(value);
        else
            value = text(value);
        call.in(name, value);
    }
    call.execute(main);
    return output.isEmpty() ? QString() : text(call.value(output));
}

QString MainDataSetName() { return QStringLiteral("主数据Dataset"); }
QString TitleDataSetName() { return QStringLiteral("参数dataset"); }

QList<TreeRow> ReadReportTree(db::Connection& connection, qint64 userId) {
    QList<TreeRow> out;
    // The shared condition ends in a blank after a closed bracket, which lets an "order by" here,
    // or a further "and" in ReportGranted, be joined straight on. The column order must match the
    // positions read below.
    QSqlQuery query = connection.exec(
        QStringLiteral("select B.MBLX00, C.MBMC00, B.BBID00, B.BBNAME ") + QLatin1String(kGrantedReports) +
            QStringLiteral("order by C.MBBH00, B.BBBH00, B.BBID00"),
        {{QStringLiteral("YGBH00"), userId}});
    while (query.next())
        out << TreeRow{query.value(0).toInt(), text(query.value(1)), query.value(2).toInt(), text(query.value(3))};
    query.finish();
    return out;
}

// Uses the same condition as the tree, so a report is granted exactly when the tree's rule lets it
// through; the count may exceed 1 if the joins match more than one row.
bool ReportGranted(db::Connection& connection, qint64 userId, int reportId) {
    return connection
               .scalar(QStringLiteral("select COUNT(*) ") + QLatin1String(kGrantedReports) +
                           QStringLiteral("and B.BBID00 = :BBID00"),
                       {{QStringLiteral("YGBH00"), userId}, {QStringLiteral("BBID00"), reportId}})
               .toInt() > 0;
}

// Resets the target first, so when no row is found the caller is left with an empty ReportInfo and
// not with the previous report.
bool LoadReportInfo(db::Connection& connection, int reportId, ReportInfo* info) {
    *info = ReportInfo();
    const QList<QVariantMap> rows = connection.rows(
        QStringLiteral("select BBID00, BBNAME, SQLLX0, YCLPRO, bbdata from BB_FR3BB0 where BBID00 = :BBID00"),
        {{QStringLiteral("BBID00"), reportId}});
    if (rows.isEmpty())
        return false;
    const QVariantMap& row = rows.first();
    info->id = reportId;
    info->name = text(row.value(QStringLiteral("BBNAME")));
    info->kind = row.value(QStringLiteral("SQLLX0")).toInt();
    info->preProcedure = text(row.value(QStringLiteral("YCLPRO"))).trimmed();
    const QVariant data = row.value(QStringLiteral("BBDATA"));
    // The definition may come from a binary or a text column; text is turned into UTF-8 bytes so
    // that later readers get bytes either way.
    info->definition = data.typeId() == QMetaType::QByteArray ? data.toByteArray() : text(data).toUtf8();
    const QList<QVariantMap> params = connection.rows(
        QStringLiteral("select XH0000, CSMC00, CSWBMC, CSBJLX, CSZLX0, CSZSQL, SFXTCS, NAME00 from BB_CSMX00 "
                       "where BBID00 = :BBID00 order by WBXH00, XH0000"),
        {{QStringLiteral("BBID00"), reportId}});
    for (const QVariantMap& r : params) {
        Parameter p;
        p.number = r.value(QStringLiteral("XH0000")).toInt();
        p.name = text(r.value(QStringLiteral("CSMC00"))).trimmed();
        p.caption = text(r.value(QStringLiteral("CSWBMC")));
        p.editorKind = r.value(QStringLiteral("CSBJLX")).toInt();
        p.valueType = r.value(QStringLiteral("CSZLX0")).toInt();
        p.listSql = text(r.value(QStringLiteral("CSZSQL")));
        p.flag = text(r.value(QStringLiteral("SFXTCS"))).trimmed();
        p.procName = text(r.value(QStringLiteral("NAME00"))).trimmed();
        if (p.flag == QLatin1String("0")) {
            // With several asked rows, the procedure name of the last one in reading order stays.
            if (info->kind != 0)
                info->procName = p.procName;
            // Parameter number 3 gets the editor name "param3". The name also serves as the mark
            // for hasEditor(), which makes titleRow show the editor's text instead of the run's
            // value.
            if (p.editorKind >= TextEditor && p.editorKind <= LookupEditor)
                p.editorName = QStringLiteral("param%1").arg(p.number);
        }
        info->params << p;
    }
    return true;
}

QString ReportStatement(db::Connection& connection, int reportId) {
    QString sql;
    QSqlQuery query = connection.exec(
        QStringLiteral("select SQL000 from BB_SQL000 where BBID00 = :BBID00 order by XH0000"),
        {{QStringLiteral("BBID00"), reportId}});
    // The blanks keep the last word of one piece apart from the first word of the next, so a piece
    // must not end in the middle of a word. No pieces give an empty statement.
    while (query.next())
        sql += text(query.value(0)) + QStringLiteral("  ");
    query.finish();
    return sql;
}

QString SessionValue(const QString& name) {
    // Trimmed and lower-cased once, so the names compared below must be written in lower case.
    // Numbers are given as decimal text, and typedValue turns them back where the parameter is a
    // number.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("username"))
        return PublicVars.UserName;
    if (n == QLatin1String("usercode"))
        return PublicVars.BadgeNo;
    if (n == QLatin1String("userid"))
        return QString::number(PublicVars.UserId);
    if (n == QLatin1String("yymc0000"))
        return PublicVars.HospitalName;
    if (n == QLatin1String("userdep"))
        return PublicVars.DeptName;
    if (n == QLatin1String("userdepid"))
        return QString::number(PublicVars.DeptId);
    return {};
}

QString ParameterCaption(const QString& caption) { return FitText(caption, 10, true); }

TQueryOption LookupOptionFor(db::Connection& connection, const QString& statement) {
    const QString body = statement.trimmed();
    // The condition 1 = 0 yields the column names without a row. The same wrapping is used for
    // TableName, so a statement that cannot stand as a subquery fails here and not in the open
    // lookup.
    const db::StoredResult shape =
        db::RunStoredSelect(connection, QStringLiteral("select * from (%1) LKP where 1 = 0").arg(body));
    TQueryOption option;
    option.TableName = QStringLiteral("(%1) LKP").arg(body);
    static const QStringList titles{QStringLiteral("名称"), QStringLiteral("编码"), QStringLiteral("拼音"),
                                    QStringLiteral("五笔")};
    // The first four columns get fixed titles by position, whatever their names are; further ones
    // are titled with their own name.
    for (int i = 0; i < shape.columns.size(); ++i)
        option.addField(shape.columns[i], i < titles.size() ? titles[i] : shape.columns[i], 50, true);
    // value() gives an empty name for a position that does not exist, so a statement of two
    // columns leaves the pinyin and wubi fields empty.
    option.InputFieldMC = shape.columns.value(0);
    option.InputFieldBM = shape.columns.value(1);
    option.InputFieldPYM = shape.columns.value(2);
    option.InputFieldWBM = shape.columns.value(3);
    return option;
}

RunResult RunReport(db::Connection& main, ReportInfo& info, qint64 userId,
                    const std::function<db::Connection*()>& openReportConnection) {
    // Comes before either branch, so a right taken away after the tree was read stops the run
    // before a procedure or statement is started.
    if (!ReportGranted(main, userId, info.id))
        throw RunFailure({}, QStringLiteral("您没有使用报表“%1”的权限!").arg(info.name));
    if (info.kind != 0)
        return runProcedureReport(info, openReportConnection);
    return runStatementReport(main, info);
}

} // namespace ireport
