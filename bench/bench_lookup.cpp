// Typing a letter in a staff lookup must show the popup's rows within 50 ms on a table of
// 100,000 staff (pinyin-initial prefix search). Measured at two depths: the statement alone
// (build, run, read the rows) and the whole keystroke through the edit and its popup.
#include "bench/BenchDatabase.h"
#include "controls/LookupQuery.h"
#include "controls/Skindisplayinput.h"
#include "controls/SkinInputEdit.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "tests/controls/StaffLookupForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Staff ids run from 1 to this number, one inserted row for each.
constexpr int kStaff = 100000;

// Runs the form's own set-up first and assigns the input field afterwards, so svPYM stands
// whatever that set-up chose.
void setUpStaffLookup(TLookupEdit& edit)
{
    SetUpStaffLookup(edit);
    edit.InputFieldIndex = svPYM;
}

// Makes random lower-case initials of two to four letters: bounded(3) gives 0, 1 or 2, and a draw
// of 2 gives four letters. The no-match benchmark relies on this upper limit.
QString initials(QRandomGenerator& rng)
{
    QString s;
    const int n = 2 + int(rng.bounded(3));
    for (int i = 0; i < n; ++i)
        s += QChar('a' + int(rng.bounded(26)));
    return s;
}

// conn refers into database, so database must stay declared before it: members are initialised in
// the order of their declaration.
struct Fixture {
    BenchDatabase database{QStringLiteral("His_DB"), false};
    db::Connection& conn = database.conn;
    Fixture()
    {
        // The fixed seed gives the same staff on each run, so that times from different runs can
        // be compared. Adding or moving a draw changes the data after it.
        QRandomGenerator rng(42);
        static const QString family = QStringLiteral("王李张刘陈杨赵黄周吴徐孙胡朱高林何郭马罗");
        for (int i = 1; i <= kStaff; ++i) {
            conn.exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, PYSM00, WBSM00) "
                                     "VALUES (:ID, :XKH, :NAME, 101, '1', :PY, :WB)"),
                      {{"ID", i},
                       {"XKH", QStringLiteral("XK%1").arg(i)},
                       {"NAME", family[int(rng.bounded(family.size()))] + QStringLiteral("某%1").arg(i)},
                       {"PY", initials(rng)},
                       {"WB", initials(rng)}});
        }
        // Must follow the inserts, so that it works on the filled table.
        database.analyze();
    }
};

// The table is built on the first call and kept for the later ones. Each benchmark calls this
// before its loop, which leaves the loading out of the measured time.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_StaffLookupStatement(benchmark::State& state)
{
    // Called only so that the table exists: the statement reaches the database through the edit's
    // DataBaseName, not through the fixture's connection.
    fixture();
    TSkinInputEdit edit;
    setUpStaffLookup(edit);
    edit.PPFX = TPPFXValue(state.range(0));
    // Taken in turn, so that the mean covers short and longer input. Generated initials hold
    // letters only, so "12" occurs in none of them.
    const char* typed[] = {"w", "zh", "l", "12", "x"};
    int i = 0;
    for (auto _ : state) {
        const LookupStatement st = BuildLookupSQL(edit.QueryOption, edit.InputFieldIndex, edit.PPFX, edit.DataBaseType,
                                                  edit.OrderField, QString::fromLatin1(typed[i++ % 5]),
                                                  LookupOrdering::Skinned);
        const LookupRows rows = RunLookupStatement(edit.DataBaseName, st);
        benchmark::DoNotOptimize(rows.rows.size());
    }
}
BENCHMARK(BM_StaffLookupStatement)->Arg(pvXHPP)->Arg(pvQHPP)->Arg(pvWQPP)->ArgName("ppfx")->Unit(benchmark::kMillisecond);

// The worst case of a match anywhere: nothing matches, every row is read.
void BM_StaffLookupNoMatchAnywhere(benchmark::State& state)
{
    fixture();
    TSkinInputEdit edit;
    setUpStaffLookup(edit);
    for (auto _ : state) {
        // Five letters are longer than the longest generated initials, which have four, so no
        // PYSM00 can contain them.
        const LookupStatement st = BuildLookupSQL(edit.QueryOption, svPYM, pvQHPP, edit.DataBaseType, edit.OrderField,
                                                  QStringLiteral("qqqqq"), LookupOrdering::Skinned);
        benchmark::DoNotOptimize(RunLookupStatement(edit.DataBaseName, st).rows.size());
    }
}
BENCHMARK(BM_StaffLookupNoMatchAnywhere)->Unit(benchmark::kMillisecond);

void settle()
{
    // Handling one event may post another, so a single pass could stop before the popup has its
    // rows. The fixed number of passes also keeps the wait bounded.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A letter typed into the edit: key-down, key-up, the popup comes up with its rows.
void BM_StaffLookupKeystroke(benchmark::State& state)
{
    fixture();
    QWidget form;
    auto* edit = new TSkinInputEdit(&form);
    setUpStaffLookup(*edit);
    form.resize(300, 100);
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    // Showing, activating and focusing leave events behind; they are handled here so that the
    // first keystroke isn't charged for them.
    settle();
    const int keys[] = {Qt::Key_W, Qt::Key_Z, Qt::Key_L, Qt::Key_X};
    int i = 0;
    for (auto _ : state) {
        const int key = keys[i++ % 4];
        // The text must agree with the key code: Key_W lies 22 after Key_A, and 'a' + 22 is 'w'.
        const QString text(QChar('a' + (key - Qt::Key_A)));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &release);
        settle();
        // About 3,800 of the 100,000 initials begin with any one letter, so 30 rows are a full
        // popup and not the end of the matches.
        if (!edit->DisplayForm()->isVisible() || edit->DisplayForm()->model()->rowCount() != 30)
            state.SkipWithError("the popup did not show 30 rows");
        // Closing the popup and giving the focus back is kept out of the time, and lets the next
        // letter start from a closed popup.
        state.PauseTiming();
        edit->DisplayForm()->hide();
        edit->setFocus();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StaffLookupKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
