#include "invoice/ImportSalesList.h"

#include "goods/GoodsDatabase.h"
#include "invoice/NumberText.h"
#include "invoice/RunningTotals.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "platform/UserInteraction.h"
#include "sheet/Workbook.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

constexpr int kAmountColumn = 5; // sheet column F
constexpr int kRateColumn = 6;   // sheet column G
constexpr int kLastColumn = 12;  // sheet column M

// Sheet columns A to H fill fields 1 to 8, I to M fields 10 to 14: the sheet has no
// column for the classification name, which comes from the goods database.
int FieldOfSheetColumn(int column) { return column < 8 ? column + 1 : column + 2; }

// The text trimmed as TrimControl does, sharing the cell's string when there is nothing
// to trim (the usual case) instead of copying it.
QString Trimmed(const QString& text)
{
    if (text.isEmpty() || (text.front().unicode() > 32 && text.back().unicode() > 32))
        return text;
    return TrimControl(text);
}

// Holds the grid's repaint from the moment the list is emptied until the import ends,
// however it ends.
class LinesUpdate {
public:
    explicit LinesUpdate(SalesListView& view) : view_(view) { view_.BeginLinesUpdate(); }
    ~LinesUpdate() { End(); }
    void End()
    {
        if (open_) {
            open_ = false;
            view_.EndLinesUpdate();
        }
    }

private:
    SalesListView& view_;
    bool open_ = true;
};

// Classification names by code, looked up once per import; the database does not change
// while the import runs, and a long list repeats the same few codes.
class ClassificationNames {
public:
    explicit ClassificationNames(GoodsDatabase& goods) : goods_(goods) {}

    std::optional<QString> Find(const QString& code)
    {
        auto known = names_.constFind(code);
        if (known != names_.constEnd())
            return *known;
        std::optional<QString> name;
        try {
            name = goods_.FindClassificationName(code);
        } catch (const std::exception&) {
            // A missing database, table or column leaves the name empty, silently.
        }
        names_.insert(code, name);
        return name;
    }

private:
    GoodsDatabase& goods_;
    QHash<QString, std::optional<QString>> names_;
};

// One data row of the sheet becoming line `line` of the list. The cells that cannot be
// taken go to `badCells`, with their messages, in order.
class RowReader {
public:
    RowReader(SalesList& list, std::vector<BadCell>& badCells, int row, int line)
        : list_(list), badCells_(badCells), row_(row), line_(line)
    {
    }

    double amount = 0; // A: the row's amount as read, 0 when missing or rejected
    double rate = 0;   // r: the row's rate as read, likewise

    void Read(int column, const sheet::Cell& cell)
    {
        const bool moneyOrRate = column == kAmountColumn || column == kRateColumn;
        switch (cell.kind) {
        case sheet::CellKind::Text:
            if (moneyOrRate) {
                const std::optional<double> number = ParseDecimal(Trimmed(cell.text));
                if (!number)
                    return Fail(column, false);
                StoreNumber(column, *number, false);
            } else {
                StoreText(column, Trimmed(cell.text));
            }
            return;
        case sheet::CellKind::Number:
        case sheet::CellKind::FormulaNumber:
            if (moneyOrRate)
                StoreNumber(column, cell.number, true);
            else
                StoreText(column, GeneralNumberText(cell.number));
            return;
        case sheet::CellKind::FormulaText:
            // Stored through the field's conversion; sets neither the amount nor the rate.
            StoreText(column, Trimmed(cell.text));
            return;
        default:
            return; // empty, boolean and error cells leave the field null
        }
    }

private:
    void StoreNumber(int column, double number, bool numberCell)
    {
        if (!std::isfinite(number))
            return Fail(column, numberCell);
        const double value = column == kAmountColumn ? RoundDecimals(number, 2) : number;
        try {
            list_.SetValue(line_, FieldOfSheetColumn(column), value);
        } catch (const UserError&) {
            return Fail(column, numberCell);
        }
        (column == kAmountColumn ? amount : rate) = value;
    }

    void StoreText(int column, QString text)
    {
        try {
            list_.SetValue(line_, FieldOfSheetColumn(column), FieldValue(std::move(text)));
        } catch (const UserError&) {
            Fail(column, false);
        }
    }

    void Fail(int column, bool numberCell)
    {
        badCells_.push_back({line_, FieldOfSheetColumn(column), row_, column, BadCellMessage(row_, column, numberCell),
                             column == kAmountColumn || column == kRateColumn});
    }

    SalesList& list_;
    std::vector<BadCell>& badCells_;
    int row_;
    int line_;
};

// The rows of the first worksheet becoming the lines of the list, as the reader visits
// them: the first row is the header, each row below it a line, up to the first row
// without a goods name (a row the sheet does not store has none).
//
// What the user is shown waits until the whole sheet has been read, as it did when the
// sheet was loaded before its rows were taken: a file found damaged below its goods
// lines is a load failure with nothing else shown, and a sheet whose rows must be taken
// again in their order (restart) shows each message once. Likewise a failure of the
// totals is kept and raised only after the read.
class SalesRows final : public sheet::RowVisitor {
public:
    SalesRows(SalesList& list, GoodsDatabase& goods) : list_(list), names_(goods) {}

    bool visitRow(int n, const sheet::RowCells& cells) override
    {
        if (!header_) {
            // Lines before the header row stay entirely null.
            header_ = n;
            list_.SetLineCount(n);
            return true;
        }
        hasDataRow_ = true;
        // Data row n becomes line n - 1; a row the sheet skips stores nothing, so it has no
        // goods name and ends the list.
        if (stopped_ || n != list_.LineCount() + 1)
            return false;
        try {
            return ReadLine(n, cells);
        } catch (...) {
            failure_ = std::current_exception();
            return false;
        }
    }

    void expectRows(int rows) override
    {
        // Room for the lines at once rather than growing into it, bounded so that a sheet
        // claiming a million rows costs no memory before its rows are there.
        list_.Lines.reserve(std::size_t(std::clamp(rows, 0, 1 << 17)));
    }

    void restart() override
    {
        header_.reset();
        hasDataRow_ = stopped_ = false;
        list_.SetLineCount(0);
        contributions.clear();
        badCells.clear();
        failure_ = nullptr;
    }

    // Whether the sheet has a row below its header.
    bool hasDataRow() const { return hasDataRow_; }
    // Raises what stopped the import while the rows were read, if anything did.
    void rethrowFailure() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

    // What each goods line adds to the totals, summed once the user has said whether the
    // amounts include tax; `badCellsUpTo` counts the bad cells of the rows up to it.
    struct Contribution {
        int line;
        double amount;
        double rate;
        std::size_t badCellsUpTo;
    };
    std::vector<Contribution> contributions;
    std::vector<BadCell> badCells; // the cells that could not be taken, in order

private:
    bool ReadLine(int n, const sheet::RowCells& cells)
    {
        const int line = n - 1;
        list_.SetLineCount(n);
        list_.SetValue(line, LineNo, std::int32_t(n));
        // Columns outside the used range store no cell, so reading A to M reads the used
        // columns among them.
        const std::size_t firstBadCell = badCells.size();
        RowReader row(list_, badCells, n, line);
        for (int c = 0; c <= kLastColumn; ++c)
            row.Read(c, cells.cell(c));

        if (!IsNull(list_.GetValue(line, TaxClassCode)))
            if (std::optional<QString> name = names_.Find(Trimmed(list_.GetText(line, TaxClassCode))))
                list_.SetValue(line, TaxClassName, *name);

        if (list_.IsEmpty(line, GoodsName)) {
            // The row ending the list adds nothing to the totals: its cells are reported
            // but none of them is counted as left out.
            for (std::size_t i = firstBadCell; i < badCells.size(); ++i)
                badCells[i].leftOutOfTotals = false;
            list_.SetLineCount(line);
            stopped_ = true;
            return false;
        }
        contributions.push_back({line, row.amount, row.rate, badCells.size()});
        return true;
    }

    SalesList& list_;
    ClassificationNames names_;
    std::optional<int> header_;
    bool hasDataRow_ = false;
    bool stopped_ = false;
    std::exception_ptr failure_;
};

QString SummaryText(const RunningTotals& totals, const std::vector<BadCell>& badCells)
{
    QString text = u"本开票清单合计数\r\n\r\n"
                   u"　含税金额合计："_s + TwoDecimalText(totals.withTax) + u"\r\n"
                   u"不含税金额合计："_s + TwoDecimalText(totals.withoutTax) + u"\r\n"
                   u"　　　税额合计："_s + TwoDecimalText(totals.tax);
    // The totals are not those of the sheet when a cell was left out of them; the sentence
    // appears only then, so a clean sheet gives the summary it always gave.
    const auto leftOut = std::count_if(badCells.begin(), badCells.end(),
                                       [](const BadCell& cell) { return cell.leftOutOfTotals; });
    if (leftOut > 0)
        text += u"\r\n\r\n有%1个金额或税率单元格数据格式错误，未计入合计（按0计算）。"_s.arg(leftOut);
    return text;
}

} // namespace

QString TaxQuestionText()
{
    return u"开票清单Excel表格中的金额可以是【含税价】或【不含税价】，\r\n\r\n"
           u"请问这开票清单中的金额是【含税价】吗？"_s;
}

QString NoGoodsLinesMessage()
{
    return u"清单中没有商品行：工作表第一行是表头，从第二行起每行在A列填写商品名称，"
           u"遇到第一个商品名称为空的行即视为清单结束。请按照模板填写后重新导入。"_s;
}

QString BadCellMessage(int row, int column, bool numberCell)
{
    return u"第%1行第%2列数据格式错误，请参照模板填写开票清单表格。%3"_s.arg(row).arg(column).arg(
        numberCell ? u"（Float）"_s : u"（String）"_s);
}

ImportOutcome ImportSalesList(SalesList& list, const QString& readFolder, GoodsDatabase& goods, UserInteraction& ui,
                              SalesListView& view)
{
    FileDialogOptions options;
    options.title = u"导入开票销货清单（Excel表格）"_s;
    options.filter = u"开票清单(Excel表格)|*.xlsx;*.xls|所有文件 (*.*)|*.*"_s;
    if (!list.SourcePath.isEmpty() && QFileInfo(list.SourcePath).isFile())
        options.proposedName = list.SourcePath;
    else
        options.startFolder = readFolder;
    const std::optional<QString> chosen = ui.ChooseOpenFile(options);
    if (!chosen)
        return ImportOutcome::Cancelled;

    // The workbook is read into a list of its own: the one on screen is replaced only once
    // the file was read, has goods lines and the user has answered the tax question.
    SalesList incoming;
    SalesRows rows(incoming, goods);
    try {
        sheet::Workbook::VisitFirstWorksheetRows(*chosen, rows);
    } catch (const UserError& error) {
        throw WorkbookLoadError(error.message());
    }
    if (!rows.hasDataRow() || rows.contributions.empty())
        return ImportOutcome::NoGoodsLines;

    const YesNoCancel answer = ui.AskYesNoCancel(TaxQuestionText());
    if (answer == YesNoCancel::Cancel)
        return ImportOutcome::Cancelled;

    list.SourcePath = *chosen;
    view.SourcePathChanged();

    list.PricesIncludeTax = answer == YesNoCancel::Yes;
    view.CaptionsChanged();

    list.OutputPath.clear();
    view.OutputPathChanged();

    const double limit = double(LimitValue(list.Header.LimitIndex));
    const QString limitName = LimitChoiceName(list.Header.LimitIndex);

    list.TotalWithTax.reset();
    list.TotalWithoutTax.reset();
    list.TotalTax.reset();
    view.TotalsChanged();

    LinesUpdate update(view);
    list.Lines = std::move(incoming.Lines);

    // A line whose tax cannot be computed stops the import there: the lines up to it stay,
    // the totals stay absent, and only the messages of the rows up to it are shown.
    RunningTotals totals;
    std::exception_ptr totalsFailure;
    std::size_t messagesShown = rows.badCells.size();
    for (const SalesRows::Contribution& c : rows.contributions) {
        try {
            totals.Add(c.amount, c.rate, list.PricesIncludeTax);
        } catch (...) {
            totalsFailure = std::current_exception();
            list.SetLineCount(c.line + 1);
            messagesShown = c.badCellsUpTo;
            break;
        }
    }
    rows.badCells.erase(rows.badCells.begin() + std::ptrdiff_t(messagesShown), rows.badCells.end());
    list.BadCells = std::move(rows.badCells);
    for (const BadCell& cell : list.BadCells)
        ui.ShowMessage(cell.message);
    if (totalsFailure)
        std::rethrow_exception(totalsFailure);
    rows.rethrowFailure();

    list.TotalWithTax = totals.withTax;
    list.TotalWithoutTax = totals.withoutTax;
    list.TotalTax = totals.tax;
    update.End();
    view.ShowSalesLevel();

    ui.ShowInformation(SummaryText(totals, list.BadCells));
    if (totals.withoutTax > limit)
        ui.ShowWarning(u"请注意，这张发票的金额合计数超过了设置的发票开票限额【"_s + limitName + u"】!"_s);
    view.TotalsChanged();
    return ImportOutcome::Imported;
}

} // namespace qelvano
