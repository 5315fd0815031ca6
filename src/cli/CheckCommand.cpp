#include "cli/CheckCommand.h"

#include "cli/ConsoleInteraction.h"
#include "cli/FormatOptions.h"
#include "cli/ImportForCommand.h"
#include "cli/ListOptions.h"
#include "goods/GoodsDatabase.h"
#include "goods/OfficialCodeTable.h"
#include "invoice/InvoiceHeader.h"
#include "invoice/ListCheck.h"
#include "invoice/SalesList.h"
#include "output/DigitalWorkbookCheck.h"
#include "platform/Paths.h"
#include "platform/UserError.h"

#include <QCommandLineParser>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qelvano::cli {
namespace {

struct CheckRequest {
    QString workbook;
    bool taxIncluded = true;
    InvoiceHeader header;
    QString database;
    bool help = false;
};

CheckRequest ParseArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption database(u"database"_s, QString(), u"PATH"_s);
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    parser.addOptions({database, help});
    AddListOptions(parser);
    AddFormatOptions(parser);
    if (!parser.parse(arguments))
        throw UsageError{parser.errorText()};

    CheckRequest request;
    if (parser.isSet(help)) {
        request.help = true;
        return request;
    }
    const ListOptions list = ReadListOptions(parser);
    request.workbook = list.workbook;
    request.taxIncluded = list.taxIncluded;
    request.header = list.header;
    ReadFormatOptions(parser, request.header);
    request.database = parser.isSet(database) ? parser.value(database) : GoodsDatabasePath();
    return request;
}

// The import's boxes all go to stderr: stdout holds the findings only.
class CheckInteraction : public ConsoleInteraction {
public:
    using ConsoleInteraction::ConsoleInteraction;
    void ShowInformation(const QString& text) override { Print(stderr, text); }
};

} // namespace

QString CheckHelp()
{
    return u"用法 / Usage:\n"
           "  qelvano-cli check WORKBOOK (--tax-included | --tax-excluded)\n"
           "      [--format xml|digital [--invoice-type ordinary|special] [--serial T]]\n"
           "      [--buyer-name T] [--buyer-tax-no T] [--buyer-address-phone T] [--buyer-bank-account T]\n"
           "      [--reviewer T] [--payee T] [--code-version T] [--remarks T] [--limit-index N] [--policy-columns]\n"
           "      [--database PATH]\n"
           "\n"
           "开票前检查：按 convert 的方式导入销货清单，一次列出所有行的所有问题，不写文件。\n"
           "每个问题一行输出到标准输出：行号、列、级别（错误/警告）、说明，以制表符分隔；\n"
           "不属于某一行的问题（购方、合计）行号为“-”。导入时的单元格提示输出到标准错误。\n"
           "Check before issuing: imports the sales list as convert does and lists every finding of\n"
           "every line at once; writes no file. One finding per line on stdout: line, column,\n"
           "severity (错误 error / 警告 warning), message, tab-separated; findings of the invoice as\n"
           "a whole (buyer, totals) have the line \"-\". The import's cell messages go to stderr.\n"
           "\n"
           "错误 / errors: 生成开票文件时会失败的数据、数量不是数字、税收分类编码含数字以外的字符、\n"
           "  不在编码表中或是汇总项、税率小于0或大于1；给出 --policy-columns 时还有：是否使用优惠政策\n"
           "  不是0或1、零税率标识不是空或0到3、差额税计算扣除额为负数或大于该行的含税金额。\n"
           "警告 / warnings: 税率不是该编码的税率、数量×单价与金额相差超过0.01、购方纳税人识别号\n"
           "  不是15/17/18/20位数字或大写字母或统一社会信用代码校验码不对、未填购方名称、超过开票限额；\n"
           "  给出 --policy-columns 时税率为0而未填零税率标识；不给时清单填写了优惠政策信息（不会写入）。\n"
           "\n"
           "  --database PATH   含税收分类编码表的商品库，默认程序旁的 data.dll /\n"
           "                    goods database holding the code table, default data.dll beside the executable\n"
           "  --format digital  另按电子税务局数电票批量导入的规则检查：字段长度、专票须有购方纳税人识别号、\n"
           "                    折扣行、每张发票的行数等 / also check the rules of the digital platform's\n"
           "                    batch import: lengths, the buyer's tax number on a special invoice,\n"
           "                    discount lines, lines per invoice\n"
           "  其余选项同 convert / the other options are those of convert\n"
           "\n"
           "退出状态 / Exit status:\n"
           "  0  没有问题 / no finding\n"
           "  1  有错误 / errors found\n"
           "  2  参数错误，或无法读取销货清单或编码表 / usage error, or the workbook or the code table\n"
           "     cannot be read\n"
           "  3  只有警告 / warnings only\n"_s;
}

int RunCheck(const QStringList& arguments)
{
    CheckRequest request;
    try {
        request = ParseArguments(arguments);
    } catch (const UsageError& error) {
        ConsoleInteraction::Print(stderr, error.message + u"\n（qelvano-cli check --help 查看用法 / for usage）"_s);
        return kUnreadable;
    }
    if (request.help) {
        ConsoleInteraction::Print(stdout, CheckHelp());
        return kNoFinding;
    }

    SalesList list;
    list.Header = request.header;
    CheckInteraction console(request.taxIncluded, QFileInfo(request.workbook).absoluteFilePath(), QString());
    GoodsDatabase goods(request.database);
    switch (ImportForCommand(list, goods, console)) {
    case CommandImport::WorkbookUnreadable:
        return kUnreadable;
    case CommandImport::CellNotTaken: // the list cannot be checked
        return kFoundErrors;
    case CommandImport::Imported:
        break;
    }

    std::vector<Finding> findings;
    DatabaseCodeTable codes(request.database);
    try {
        findings = CheckSalesList(list, codes);
        if (request.header.FileFormat == InvoiceFileFormat::DigitalWorkbook)
            AddDigitalWorkbookFindings(list, findings);
    } catch (const UserError& error) {
        console.ShowError(error.message());
        return kUnreadable;
    }

    bool anyError = false;
    QString out;
    for (const Finding& f : findings) {
        anyError = anyError || f.severity == FindingSeverity::Error;
        // One finding a line, whatever a cell's text held.
        QString message = f.message;
        message.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
        out += (f.line < 0 ? u"-"_s : QString::number(f.line + 1)) + u'\t' + f.column + u'\t'
               + SeverityText(f.severity) + u'\t' + message + u'\n';
    }
    if (!out.isEmpty()) {
        out.chop(1);
        ConsoleInteraction::Print(stdout, out);
    }
    if (anyError)
        return kFoundErrors;
    return findings.empty() ? kNoFinding : kFoundWarningsOnly;
}

} // namespace qelvano::cli
