#include "cli/CodesCommand.h"

#include "cli/ConsoleInteraction.h"
#include "goods/OfficialCodeTable.h"
#include "platform/Paths.h"
#include "platform/UserError.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace qelvano::cli {
namespace {

// A field on one output line: tabs and line breaks of a description become spaces.
QString OneLine(QString text)
{
    return text.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
}

} // namespace

QString CodesHelp()
{
    return u"用法 / Usage:\n"
           "  qelvano-cli codes search TEXT [--database PATH] [--limit N]\n"
           "\n"
           "在税收分类编码表中查找：按名称、简称、关键字和说明查找（可以是词语的一部分），\n"
           "全由数字组成时按编码开头查找。每个编码一行，制表符分隔：编码、名称、税率、\n"
           "特殊管理（如免税）、说明。\n"
           "Searches the official tax classification code table by name, short name, keywords and\n"
           "description (any part of a word); a text of digits finds the codes starting with it.\n"
           "One code per line, tab-separated: code, name, VAT rates, special management, description.\n"
           "\n"
           "  --database PATH   含编码表的商品库，默认程序旁的 data.dll /\n"
           "                    goods database holding the code table, default data.dll beside the executable\n"
           "  --limit N         最多列出 N 个，默认 50 / at most N codes, default 50\n"
           "\n"
           "退出状态 / Exit status:\n"
           "  0  找到 / codes found\n"
           "  1  没有找到 / none found\n"
           "  2  参数错误或无法读取编码表 / usage error, or the code table cannot be read\n"_s;
}

int RunCodes(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption database(u"database"_s, QString(), u"PATH"_s);
    const QCommandLineOption limit(u"limit"_s, QString(), u"N"_s);
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    parser.addOptions({database, limit, help});
    const auto usage = [](const QString& message) {
        ConsoleInteraction::Print(stderr, message + u"\n（qelvano-cli codes --help 查看用法 / for usage）"_s);
        return 2;
    };
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (parser.isSet(help)) {
        ConsoleInteraction::Print(stdout, CodesHelp());
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2 || positional[0] != u"search"_s)
        return usage(u"请用 codes search TEXT / use codes search TEXT"_s);
    if (positional[1].trimmed().isEmpty())
        return usage(u"请给出要查找的文字 / TEXT is empty"_s);
    int most = 50;
    if (parser.isSet(limit)) {
        bool ok = false;
        most = parser.value(limit).toInt(&ok);
        if (!ok || most < 1)
            return usage(u"--limit 应为正整数 / --limit must be a positive whole number"_s);
    }

    DatabaseCodeTable table(parser.isSet(database) ? parser.value(database) : GoodsDatabasePath());
    std::vector<OfficialCode> found;
    try {
        found = table.Search(positional[1], most);
    } catch (const UserError& error) {
        ConsoleInteraction::Print(stderr, error.message());
        return 2;
    }
    if (found.empty()) {
        ConsoleInteraction::Print(stderr, u"没有找到“%1” / nothing found"_s.arg(positional[1].trimmed()));
        return 1;
    }
    QString out;
    for (const OfficialCode& code : found)
        out += code.code + u'\t' + OneLine(code.name) + u'\t' + code.rates.join(u'、') + u'\t'
               + OneLine(code.specialManagement) + u'\t' + OneLine(code.description) + u'\n';
    out.chop(1);
    ConsoleInteraction::Print(stdout, out);
    return 0;
}

} // namespace qelvano::cli
