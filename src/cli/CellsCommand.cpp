#include "cli/CellsCommand.h"

#include "cli/ConsoleInteraction.h"
#include "platform/Console.h"
#include "platform/UserError.h"
#include "sheet/CellReference.h"
#include "sheet/Workbook.h"

#include <QCommandLineParser>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace qelvano::cli {
namespace {

using sheet::Cell;
using sheet::CellKind;

int Usage(const QString& problem)
{
    ConsoleInteraction::Print(stderr, problem + u"\n（qelvano-cli cells --help 查看用法 / for usage）"_s);
    return kCellsUsageOrUnreadable;
}

const char* KindName(CellKind kind)
{
    switch (kind) {
    case CellKind::Empty:
        break;
    case CellKind::Boolean:
        return "boolean";
    case CellKind::Error:
        return "error";
    case CellKind::Text:
        return "text";
    case CellKind::Number:
        return "number";
    case CellKind::FormulaNumber:
        return "formula-number";
    case CellKind::FormulaText:
        return "formula-text";
    case CellKind::FormulaBoolean:
        return "formula-boolean";
    case CellKind::FormulaError:
        return "formula-error";
    }
    return "empty";
}

bool IsNumber(CellKind kind) { return kind == CellKind::Number || kind == CellKind::FormulaNumber; }
bool IsBoolean(CellKind kind) { return kind == CellKind::Boolean || kind == CellKind::FormulaBoolean; }

// The shortest text that reads back as the same double: the value as stored, not as a
// 15-digit display would round it.
QByteArray NumberText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

// Plain lines: a tab, line break or backslash inside a field is written as \t, \n, \r or
// \\, so that every cell stays one line of four fields.
QByteArray PlainField(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            escaped += u"\\\\"_s;
            break;
        case u'\t':
            escaped += u"\\t"_s;
            break;
        case u'\n':
            escaped += u"\\n"_s;
            break;
        case u'\r':
            escaped += u"\\r"_s;
            break;
        default:
            escaped += c;
        }
    }
    return escaped.toUtf8();
}

QByteArray JsonString(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Writes the lines of the cells it is shown, a sheet at a time.
class CellPrinter final : public sheet::RowVisitor {
public:
    explicit CellPrinter(bool json) : json_(json) {}
    ~CellPrinter() override { flush(); }

    void setSheet(const QString& name)
    {
        sheetPlain_ = PlainField(name);
        sheetJson_ = JsonString(name);
    }

    bool visitRow(int row, const sheet::RowCells& cells) override
    {
        cells.forEachCell([&](int column, const Cell& cell) { print(row, column, cell); });
        return true;
    }

    // The rows come again from the first when the sheet turns out to store them out of
    // order, or to need the general parser, possibly after some were shown: lines cannot
    // be taken back once printed, so a sheet's lines are kept until it has been read.
    void restart() override { pending_.clear(); }

    // A sheet that fails part way prints none of its lines.
    void dropSheet()
    {
        pending_.clear();
        flush();
    }

    void endSheet()
    {
        out_ += pending_;
        pending_.clear();
        flush();
    }

private:
    void print(int row, int column, const Cell& cell)
    {
        if (cell.kind == CellKind::Empty)
            return;
        const QByteArray reference = QByteArray::fromStdString(sheet::FormatCellReference(row, column));
        const char* kind = KindName(cell.kind);
        QByteArray& line = pending_;
        if (json_) {
            line += "{\"sheet\":" + sheetJson_ + ",\"ref\":\"" + reference + "\",\"kind\":\"" + kind + "\",\"value\":";
            if (IsNumber(cell.kind))
                line += std::isfinite(cell.number) ? NumberText(cell.number) : JsonString(QString::fromLatin1(NumberText(cell.number)));
            else if (IsBoolean(cell.kind))
                line += cell.number != 0 ? "true" : "false";
            else
                line += JsonString(cell.text);
            line += "}\n";
        } else {
            line += sheetPlain_ + '\t' + reference + '\t' + kind + '\t';
            line += IsNumber(cell.kind) ? NumberText(cell.number) : PlainField(cell.text);
            line += '\n';
        }
    }

    void flush()
    {
        WriteConsoleUtf8(stdout, out_);
        out_.clear();
    }

    bool json_;
    QByteArray sheetPlain_;
    QByteArray sheetJson_;
    QByteArray pending_; // lines of the sheet being read
    QByteArray out_;
};

int FirstWorksheet(const QString& path, CellPrinter& printer)
{
    // The sheet's name: the import never needs it, so it is taken from a load of the
    // workbook only after the rows were read.
    std::unique_ptr<sheet::Workbook> workbook = sheet::Workbook::Load(path);
    printer.setSheet(workbook->worksheet(0).name());
    workbook.reset();
    sheet::Workbook::VisitFirstWorksheetRows(path, printer);
    printer.endSheet();
    return kCellsListed;
}

int AllSheets(const QString& path, CellPrinter& printer)
{
    const std::unique_ptr<sheet::Workbook> workbook = sheet::Workbook::Load(path);
    for (int i = 0; i < workbook->worksheetCount(); ++i) {
        const sheet::Worksheet& worksheet = workbook->worksheet(i);
        printer.setSheet(worksheet.name());
        sheet::VisitRows(worksheet, printer);
        printer.endSheet();
    }
    return kCellsListed;
}

} // namespace

QString CellsHelp()
{
    return u"用法 / Usage:\n"
           "  qelvano-cli cells WORKBOOK [--all-sheets] [--json]\n"
           "\n"
           "列出工作簿中有值的单元格，按读取程序看到的内容，每个单元格一行：工作表名、单元格引用（A1）、\n"
           "类型、值，以制表符分隔；字段中的制表符、换行和反斜杠写作 \\t、\\n、\\r、\\\\。\n"
           "Lists the cells of the workbook that hold a value, as the spreadsheet reader sees them, one\n"
           "per line: sheet name, cell reference (A1), kind, value, tab-separated; a tab, line break or\n"
           "backslash inside a field is written as \\t, \\n, \\r, \\\\.\n"
           "\n"
           "类型 / kinds: number, text, boolean, error; formula-number, formula-text, formula-boolean,\n"
           "  formula-error（公式按保存的结果 / a formula by its stored result）.\n"
           "\n"
           "  --all-sheets   所有工作表，按工作簿中的顺序；默认只列第一个工作表，与导入销货清单的读法相同 /\n"
           "                 every worksheet in workbook order; by default the first one, read as the\n"
           "                 sales-list import reads it\n"
           "  --json         每行一个 JSON 对象（UTF-8），键为 sheet、ref、kind、value；数为 JSON 数，\n"
           "                 逻辑值为 true/false，错误值为其文本（如 \"#N/A\"）/ one JSON object per line\n"
           "                 (UTF-8) with the keys sheet, ref, kind, value: a number as a JSON number, a\n"
           "                 boolean as true/false, an error as its text such as \"#N/A\"\n"
           "\n"
           "退出状态 / Exit status: 0 已列出 / listed; 2 参数错误或文件无法读取 / bad arguments or a\n"
           "  workbook that cannot be read.\n"_s;
}

int RunCells(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption allSheets(u"all-sheets"_s);
    const QCommandLineOption json(u"json"_s);
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    parser.addOptions({allSheets, json, help});
    // The parser takes the first argument as the program's name; here it is "cells".
    if (!parser.parse(arguments))
        return Usage(parser.errorText());
    if (parser.isSet(help)) {
        ConsoleInteraction::Print(stdout, CellsHelp());
        return kCellsListed;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return Usage(positional.isEmpty() ? u"缺少工作簿文件 / missing WORKBOOK"_s
                                          : u"只能给出一个工作簿文件 / more than one WORKBOOK"_s);
    CellPrinter printer(parser.isSet(json));
    try {
        return parser.isSet(allSheets) ? AllSheets(positional[0], printer) : FirstWorksheet(positional[0], printer);
    } catch (const UserError& error) {
        printer.dropSheet();
        ConsoleInteraction::Print(stderr, WithFullStop(error.message()));
        return kCellsUsageOrUnreadable;
    }
}

} // namespace qelvano::cli
