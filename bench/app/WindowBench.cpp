// The main window with 100,000 sales-list lines, under the offscreen platform:
//  - "导入销货清单" clicked (dialogs answered by script) until the grid shows the list with
//    fitted widths, against the same import by the core command without a window;
//  - "自动赋码" clicked with a 50,000-goods catalogue, against the core assignment alone;
//  - filling the grid and fitting its widths, against Qt's own fitting over every row.
// Compare the times side by side within one run (bench/app/run_bench.sh).
//   bench_window --workbook=SALES.xlsx --database=DATA.dll [benchmark flags]
#include "app/AppStyle.h"
#include "app/GridView.h"
#include "app/MainForm.h"
#include "goods/CodeAssignment.h"
#include "goods/GoodsDatabase.h"
#include "invoice/ImportSalesList.h"
#include "invoice/SalesListView.h"
#include "platform/Shell.h"
#include "platform/UserInteraction.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace qelvano;

namespace {

constexpr int kLines = 100'000;
constexpr int kGoods = 50'000;

// Answers Yes and picks the given file; shows nothing.
class Answering : public UserInteraction {
public:
    QString file;
    bool AskYesNo(const QString&) override { return true; }
    YesNoCancel AskYesNoCancel(const QString&) override { return YesNoCancel::Yes; }
    void ShowInformation(const QString&) override {}
    void ShowWarning(const QString&) override {}
    void ShowError(const QString& text) override { throw std::runtime_error(text.toStdString()); }
    void ShowMessage(const QString&) override {}
    std::optional<QString> ChooseOpenFile(const FileDialogOptions&) override { return file; }
    std::optional<QString> ChooseSaveFile(const FileDialogOptions&) override { return file; }
};

class NoShell : public Shell {
public:
    bool OpenDocument(const QString&) override { return true; }
};

void Exec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

QString CatalogueName(int i) { return u"办公用品%1号"_s.arg(i); }

// A catalogue of kGoods goods with tax rates, codes and code names.
void MakeCatalogue(const QString& path)
{
    QFile schema(QStringLiteral(QELVANO_GOODS_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema missing");
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    Exec(db, schema.readAll());
    Exec(db, "begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into qyspbm(BM,MC,SL,SSFLBM,SSFLBMMC) values(?,?,?,?,?)", -1, &insert, nullptr);
    for (int i = 0; i < kGoods; ++i) {
        const QByteArray bm = QByteArray::number(100000 + i);
        const QByteArray mc = CatalogueName(i).toUtf8();
        const QByteArray code = "10601" + QByteArray::number(10000000000000LL + i);
        const QByteArray name = u"*办公用品*第%1类"_s.arg(i % 300).toUtf8();
        sqlite3_bind_text(insert, 1, bm.constData(), int(bm.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, mc.constData(), int(mc.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "0.13", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "commit");
    sqlite3_close(db);
}

// kLines lines as an import leaves them; one name in ten is not in the catalogue.
void FillLines(SalesList& list)
{
    list.SetLineCount(kLines);
    for (int i = 0; i < kLines; ++i) {
        list.SetValue(i, LineNo, std::int32_t(i + 1));
        list.SetValue(i, qelvano::GoodsName, i % 10 == 9 ? u"未登记商品%1"_s.arg(i) : CatalogueName((i * 7919) % kGoods));
        list.SetValue(i, SpecModel, u"型号%1-%2"_s.arg(QChar(u'A' + i % 26)).arg(i % 1000));
        list.SetValue(i, Unit, u"个"_s);
        list.SetValue(i, Quantity, QString::number(i % 500 + 1));
        list.SetValue(i, UnitPrice, u"12.5"_s);
        list.SetValue(i, Amount, 12.5 * (i % 500 + 1));
        list.SetValue(i, TaxRate, u"0.13"_s);
    }
}

void ClearCodes(SalesList& list)
{
    for (int i = 0; i < list.LineCount(); ++i) {
        list.SetValue(i, TaxClassCode, FieldValue{});
        list.SetValue(i, TaxClassName, FieldValue{});
    }
}

struct Setting {
    QTemporaryDir dir;
    AppEnvironment environment;
    Answering ui;
    NoShell shell;
    Setting()
    {
        environment.executablePath = dir.filePath(u"qelvano"_s);
        environment.exeFolder = dir.path() + u'/';
        environment.settingsFile = dir.filePath(u"qelvano.ini"_s);
        environment.databasePath = dir.filePath(u"data.dll"_s);
        MakeCatalogue(environment.databasePath);
    }
};

Setting& Shared()
{
    static Setting setting;
    return setting;
}

// Baseline: the assignment alone, no window.
void AssignCodesCore(benchmark::State& state)
{
    GoodsDatabase database(Shared().environment.databasePath);
    SalesList list;
    FillLines(list);
    int assigned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearCodes(list);
        state.ResumeTiming();
        assigned = AssignClassificationCodes(list, database);
    }
    state.counters["assigned"] = assigned;
}

// "自动赋码" clicked in the window: confirmation, assignment, refresh, fitted widths.
void AssignCodesClick(benchmark::State& state)
{
    TmainForm window(Shared().ui, Shared().shell, Shared().environment);
    window.show();
    window.BeginLinesUpdate();
    FillLines(window.salesList());
    window.EndLinesUpdate();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        ClearCodes(window.salesList());
        state.ResumeTiming();
        window.btn_ZDFM->click();
        window.repaint();
    }
}

// Empties the grid, then fills the list again with its repaint held (still open).
void EmptyThenFill(TmainForm& window)
{
    window.BeginLinesUpdate();
    window.salesList().SetLineCount(0);
    window.EndLinesUpdate();
    window.BeginLinesUpdate();
    FillLines(window.salesList());
}

// Filling the grid with 100,000 lines and fitting the widths the window's way.
void FillGridFitted(benchmark::State& state)
{
    TmainForm window(Shared().ui, Shared().shell, Shared().environment);
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        EmptyThenFill(window);
        state.ResumeTiming();
        window.EndLinesUpdate();
        window.repaint();
    }
}

// The naive way: Qt's own fitting, made to look at every row.
void FillGridQtFitAllRows(benchmark::State& state)
{
    TmainForm window(Shared().ui, Shared().shell, Shared().environment);
    window.show();
    GridView* grid = window.salesGrid();
    grid->horizontalHeader()->setResizeContentsPrecision(-1);
    for (auto _ : state) {
        state.PauseTiming();
        EmptyThenFill(window);
        window.EndLinesUpdate();
        state.ResumeTiming();
        grid->resizeColumnsToContents();
        window.repaint();
    }
}

// A click on a caption re-sorts 100,000 rows on screen: goods names in Chinese order,
// then amounts by value.
void SortOnScreen(benchmark::State& state)
{
    TmainForm window(Shared().ui, Shared().shell, Shared().environment);
    window.show();
    window.BeginLinesUpdate();
    FillLines(window.salesList());
    window.EndLinesUpdate();
    GridView* grid = window.salesGrid();
    for (auto _ : state) {
        grid->sortByColumn(qelvano::GoodsName, Qt::AscendingOrder);
        window.repaint();
        grid->sortByColumn(Amount, Qt::DescendingOrder);
        window.repaint();
    }
}

QString g_workbook;        // a 100,000-line sales list
QString g_importDatabase;  // its code table

// Baseline: the import alone, no window.
void ImportCore(benchmark::State& state)
{
    GoodsDatabase database(g_importDatabase);
    Answering ui;
    ui.file = g_workbook;
    SalesListView noView;
    SalesList list;
    for (auto _ : state)
        ImportSalesList(list, QString(), database, ui, noView);
    state.counters["lines"] = list.LineCount();
}

// From the click on "导入销货清单" to the grid painted with the list and fitted widths.
void ImportClick(benchmark::State& state)
{
    AppEnvironment environment = Shared().environment;
    environment.databasePath = g_importDatabase;
    Answering ui;
    ui.file = g_workbook;
    TmainForm window(ui, Shared().shell, environment);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.Btn_import->click();
        window.repaint();
    }
    state.counters["lines"] = window.salesGrid()->model()->rowCount();
}

} // namespace

BENCHMARK(ImportCore)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ImportClick)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(AssignCodesCore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AssignCodesClick)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FillGridFitted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SortOnScreen)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(FillGridQtFitAllRows)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyApplicationStyle(app);
    // Our own arguments first; the rest are the benchmark library's.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(u"--workbook="_s))
            g_workbook = argument.mid(11);
        else if (argument.startsWith(u"--database="_s))
            g_importDatabase = argument.mid(11);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (g_workbook.isEmpty() || g_importDatabase.isEmpty()) {
        std::fprintf(stderr, "usage: bench_window --workbook=SALES.xlsx --database=DATA.dll [benchmark flags]\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
