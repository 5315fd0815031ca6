#include "cli/ConvertCommand.h"

#include "cli/ConsoleInteraction.h"
#include "cli/FormatOptions.h"
#include "cli/ImportForCommand.h"
#include "cli/ListOptions.h"
#include "cli/SameFile.h"
#include "goods/CodeAssignment.h"
#include "goods/GoodsDatabase.h"
#include "invoice/InvoiceHeader.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "output/GenerateInvoiceFile.h"
#include "platform/Paths.h"
#include "platform/UserError.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qelvano::cli {
namespace {

struct ConvertRequest {
    QString workbook;
    QString output;
    bool taxIncluded = true;
    InvoiceHeader header;
    bool assignCodes = false;
    QString database;
    bool help = false;
};

ConvertRequest ParseArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption output(QStringList{u"o"_s, u"output"_s}, QString(), u"OUTPUT"_s);
    const QCommandLineOption assign(u"assign-codes"_s);
    const QCommandLineOption database(u"database"_s, QString(), u"PATH"_s);
    const QCommandLineOption split(u"split"_s);
    const QCommandLineOption maxLines(u"max-lines"_s, QString(), u"N"_s);
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    parser.addOptions({output, assign, database, split, maxLines, help});
    AddListOptions(parser);
    AddFormatOptions(parser);

    // The parser takes the first argument as the program's name; here it is "convert".
    if (!parser.parse(arguments))
        throw UsageError{parser.errorText()};

    ConvertRequest request;
    if (parser.isSet(help)) {
        request.help = true;
        return request;
    }
    const ListOptions list = ReadListOptions(parser);
    request.workbook = list.workbook;
    request.taxIncluded = list.taxIncluded;
    request.header = list.header;
    ReadFormatOptions(parser, request.header);
    if (parser.values(output).size() != 1 || parser.value(output).isEmpty())
        throw UsageError{u"需要且只能给出一个 -o OUTPUT / exactly one -o OUTPUT is required"_s};
    request.output = parser.value(output);
    request.header.SplitOverLimit = parser.isSet(split);
    if (parser.isSet(maxLines)) {
        bool ok = false;
        const int cap = parser.value(maxLines).toInt(&ok);
        if (!ok || cap < 0)
            throw UsageError{u"--max-lines 应为 0 或正整数 / --max-lines must be 0 or a positive whole number"_s};
        request.header.MaxLinesPerInvoice = cap;
    }
    request.assignCodes = parser.isSet(assign);
    request.database = parser.isSet(database) ? parser.value(database) : GoodsDatabasePath();
    // The invoice file replaces whatever the output names: never the workbook it is made
    // from, nor the goods catalogue.
    if (IsSameFile(request.output, request.workbook))
        throw UsageError{u"输出文件“%1”就是销货清单本身，不能覆盖它，请用 -o 给出另一个文件 / "
                         "the output is the workbook itself: give another -o OUTPUT"_s.arg(QDir::toNativeSeparators(request.output))};
    if (IsSameFile(request.output, request.database))
        throw UsageError{u"输出文件“%1”就是商品库，不能覆盖它，请用 -o 给出另一个文件 / "
                         "the output is the goods catalogue: give another -o OUTPUT"_s.arg(QDir::toNativeSeparators(request.output))};
    return request;
}

} // namespace

QString ConvertHelp()
{
    return u"用法 / Usage:\n"
           "  qelvano-cli convert WORKBOOK -o OUTPUT (--tax-included | --tax-excluded)\n"
           "      [--buyer-name T] [--buyer-tax-no T] [--buyer-address-phone T] [--buyer-bank-account T]\n"
           "      [--reviewer T] [--payee T] [--code-version T] [--remarks T] [--limit-index N] [--policy-columns]\n"
           "      [--assign-codes] [--database PATH] [--split [--max-lines N]]\n"
           "      [--format xml|digital [--invoice-type ordinary|special] [--serial T]]\n"
           "\n"
           "把按模板填写的销货清单（.xls/.xlsx）转换为开票软件可导入的 GBK 编码 XML 开票文件。\n"
           "与窗口中“导入销货清单”“生成开票文件”的处理相同：每个格式错误的单元格和超限额提醒\n"
           "各占一行输出到标准错误，合计数输出到标准输出。不读写设置文件。\n"
           "Converts a sales list typed into the template (.xls/.xlsx) into the GBK XML invoice file\n"
           "the invoicing software imports, exactly as the window's import and generation do: each\n"
           "cell message and the limit warning go to stderr, the totals summary to stdout. No\n"
           "settings file is read or written.\n"
           "\n"
           "  --tax-included / --tax-excluded  金额是否含税 / whether the amounts include tax\n"
           "  -o OUTPUT                       开票文件；失败时原有文件保持不变；不能是销货清单或商品库本身 /\n"
           "                                  the invoice file; an existing file stays untouched when\n"
           "                                  anything fails; never the workbook or the catalogue itself\n"
           "  --buyer-name T                  购方名称（≤100 字节）/ buyer name (at most 100 GBK bytes)\n"
           "  --buyer-tax-no T                纳税人识别号（≤25）/ buyer taxpayer number\n"
           "  --buyer-address-phone T         地址、电话（≤100）/ buyer address and telephone\n"
           "  --buyer-bank-account T          开户行及账号（≤100）/ buyer bank and account\n"
           "  --reviewer T                    复核人（≤8）/ reviewer\n"
           "  --payee T                       收款人（≤8）/ payee\n"
           "  --code-version T                商品编码版本，默认 28.0 / goods coding version, default 28.0\n"
           "  --remarks T                     备注（≤230），写入发票的备注栏 / the invoice's remarks\n"
           "  --limit-index N                 开票限额 0=一千 1=一万 2=十万 3=百万 4=千万，默认 2 /\n"
           "                                  invoice limit 0=1,000 ... 4=10,000,000, default 2\n"
           "  --policy-columns                写入优惠政策信息：每行的是否使用优惠政策（0/1，也可填否/是）、\n"
           "                                  零税率标识（空、0 出口零税率、1 免税、2 不征税、3 普通零税率）、\n"
           "                                  优惠政策说明和差额税计算扣除额写入 Syyhzcbz、Lslbz、Yhzcsm、\n"
           "                                  Kce（扣除额按填写的数值写入，不换算为不含税）；不给时写入固定的\n"
           "                                  0、空、空、0 / write each line's policy columns (flag 0/1,\n"
           "                                  zero-rate mark, policy note, deduction as typed, never\n"
           "                                  converted to excluding tax); without it the fixed 0, empty,\n"
           "                                  empty, 0\n"
           "  --assign-codes                  按商品名称自动赋码 / assign missing tax codes by goods name\n"
           "  --database PATH                 商品库，默认程序旁的 data.dll / goods database,\n"
           "                                  default data.dll beside the executable\n"
           "  --split                         超限额自动拆分：不含税合计超过开票限额（或行数超过\n"
           "                                  --max-lines）时拆成多张发票写入同一文件，并在标准输出列出\n"
           "                                  每张的行和合计 / split over several invoices in one file when\n"
           "                                  the total without tax exceeds the limit (or the lines exceed\n"
           "                                  --max-lines); each invoice's lines and totals go to stdout\n"
           "  --max-lines N                   与 --split 同用：每张最多行数，0 为不限 / with --split: at\n"
           "                                  most N goods lines per invoice, 0 for no cap\n"_s
           + FormatOptionsHelp() +
           u"\n"
           "退出状态 / Exit status:\n"
           "  0  已写出开票文件 / the invoice file was written\n"
           "  1  清单没有商品行、数据不能开票、无法拆分或文件无法写入；未写出文件 /\n"
           "     no goods line, data the invoice cannot carry, a list that cannot be split, or the\n"
           "     file could not be written; nothing was written\n"
           "  2  参数错误或无法读取销货清单 / usage error, or the workbook cannot be loaded\n"_s;
}

int RunConvert(const QStringList& arguments)
{
    ConvertRequest request;
    try {
        request = ParseArguments(arguments);
    } catch (const UsageError& error) {
        ConsoleInteraction::Print(stderr, error.message + u"\n（qelvano-cli convert --help 查看用法 / for usage）"_s);
        return kUsageOrLoadError;
    }
    if (request.help) {
        ConsoleInteraction::Print(stdout, ConvertHelp());
        return kWritten;
    }

    SalesList list;
    list.Header = request.header;
    ConsoleInteraction console(request.taxIncluded, QFileInfo(request.workbook).absoluteFilePath(),
                               QFileInfo(request.output).absoluteFilePath());
    GoodsDatabase goods(request.database);
    switch (ImportForCommand(list, goods, console)) {
    case CommandImport::WorkbookUnreadable:
        return kUsageOrLoadError;
    case CommandImport::CellNotTaken:
        return kNotWritten;
    case CommandImport::Imported:
        break;
    }

    // "自动赋码" without its question: lines without a code get one from the catalogue.
    if (request.assignCodes) {
        try {
            AssignClassificationCodes(list, goods);
        } catch (const UserError& error) {
            console.ShowError(WithFullStop(error.message()));
            return kNotWritten;
        }
    }

    SalesListView view;
    const GenerateOutcome outcome = GenerateInvoiceFile(list, QString(), console, view);
    return outcome == GenerateOutcome::Written ? kWritten : kNotWritten;
}

} // namespace qelvano::cli
