#include "cli/GoodsCommand.h"

#include "cli/ConsoleInteraction.h"
#include "goods/CatalogueListing.h"
#include "goods/GoodsDatabase.h"
#include "goods/GoodsImport.h"
#include "platform/Paths.h"
#include "platform/UserError.h"
#include "platform/UserInteraction.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace qelvano::cli {
namespace {

void Error(const QString& text)
{
    ConsoleInteraction::Print(stderr, text);
}

int Usage(const QString& problem)
{
    Error(problem);
    Error(GoodsHelp());
    return kGoodsUsageOrUnreadable;
}

int Import(const QString& file, bool keepExisting, const QString& databasePath)
{
    const GoodsFileLoad load = LoadGoodsFile(file);
    switch (load.outcome) {
    case GoodsFileLoad::Outcome::Rejected:
        Error(load.fileError.value_or(QString()));
        return kGoodsFailed;
    case GoodsFileLoad::Outcome::Unreadable:
        Error(WithFullStop(load.fileError.value_or(QString())));
        return kGoodsUsageOrUnreadable;
    case GoodsFileLoad::Outcome::Accepted:
        break;
    }
    GoodsDatabase database(databasePath);
    try {
        database.ImportGoods(load.rows, !keepExisting);
    } catch (const UserError& e) {
        Error(WithFullStop(e.message()));
        return kGoodsFailed;
    }
    ConsoleInteraction::Print(stdout, u"读取商品 %1 条 / %1 goods read"_s.arg(load.rows.size()));
    // The goods before a line with too many fields are in the catalogue now.
    if (load.fileError) {
        Error(WithFullStop(*load.fileError));
        return kGoodsFailed;
    }
    return kGoodsDone;
}

int List(const QString& databasePath)
{
    GoodsDatabase database(databasePath);
    std::vector<CatalogueRow> rows;
    try {
        rows = ListCatalogueRows(database);
    } catch (const UserError& e) {
        Error(WithFullStop(e.message()));
        return kGoodsFailed;
    }
    QString text;
    for (const CatalogueRow& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c)
                text += u'\t';
            text += row[c];
        }
        text += u'\n';
    }
    if (!text.isEmpty()) {
        text.chop(1);
        ConsoleInteraction::Print(stdout, text);
    }
    return kGoodsDone;
}

} // namespace

QString GoodsHelp()
{
    return u"用法 / Usage:\n"
           "  qelvano-cli goods import FILE [--keep-existing] [--database PATH]\n"
           "  qelvano-cli goods list [--database PATH]\n"
           "\n"
           "  import   把开票软件导出的自定义商品文件导入商品库；同名商品被文件中的商品替换。\n"
           "           Imports the invoicing software's goods export file into the goods catalogue;\n"
           "           goods of the same name are replaced by those of the file.\n"
           "  list     列出商品库：序号、自定义编码、商品名称、税收分类编码、税收分类名称、税率，以制表符分隔。\n"
           "           Lists the catalogue: number, BM, MC, SSFLBM, SSFLBMMC, SL, tab-separated.\n"
           "\n"
           "  --keep-existing   保留商品库中的同名商品，只添加新名称的商品 / keep catalogue goods of the same name\n"
           "  --database PATH   商品库文件，默认为程序旁的 data.dll / the goods database, by default data.dll\n"
           "                    beside the program\n"
           "\n"
           "退出状态 / Exit status: 0 成功 / done; 1 文件格式不正确、商品行字段过多或数据库错误 / not a goods\n"
           "  export file, a goods line with too many fields, or a database error; 2 参数错误或文件无法读取 /\n"
           "  bad arguments or a file that cannot be read.\n"_s;
}

int RunGoods(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return Usage(u"缺少子命令 / missing import or list"_s);
    const QString command = arguments[1];
    if (command == u"--help"_s || command == u"-h"_s) {
        ConsoleInteraction::Print(stdout, GoodsHelp());
        return kGoodsDone;
    }
    if (command != u"import"_s && command != u"list"_s)
        return Usage(u"未知的子命令 / unknown command: "_s + command);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption keep(u"keep-existing"_s);
    const QCommandLineOption database(u"database"_s, QString(), u"PATH"_s);
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    parser.addOptions({database, help});
    if (command == u"import"_s)
        parser.addOption(keep);
    // The parser takes its first argument as the program's name: here the subcommand.
    if (!parser.parse(arguments.mid(1)))
        return Usage(parser.errorText());
    if (parser.isSet(help)) {
        ConsoleInteraction::Print(stdout, GoodsHelp());
        return kGoodsDone;
    }
    if (parser.values(database).size() > 1 || (parser.isSet(database) && parser.value(database).isEmpty()))
        return Usage(u"只能给出一个 --database PATH / give --database PATH once"_s);
    const QString databasePath = parser.isSet(database) ? parser.value(database) : GoodsDatabasePath();
    const QStringList positional = parser.positionalArguments();
    if (command == u"list"_s) {
        if (!positional.isEmpty())
            return Usage(u"list 不带文件参数 / list takes no FILE"_s);
        return List(databasePath);
    }
    if (positional.size() != 1)
        return Usage(positional.isEmpty() ? u"缺少商品文件 / missing FILE"_s : u"只能给出一个商品文件 / more than one FILE"_s);
    return Import(positional[0], parser.isSet(keep), databasePath);
}

} // namespace qelvano::cli
