#include "cli/CellsCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CodesCommand.h"
#include "cli/ConvertCommand.h"
#include "cli/GoodsCommand.h"
#include "platform/Console.h"
#include "platform/DataFolder.h"
#include "platform/FileVersion.h"
#include "platform/MemoryReuse.h"
#include "platform/Paths.h"

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    qelvano::KeepFreedMemoryForReuse();
    const QStringList arguments = qelvano::CommandLineArguments(argc, argv).mid(1);
    const bool usesCatalogue = !arguments.isEmpty() && (arguments[0] == u"convert" || arguments[0] == u"goods" || arguments[0] == u"check"
                                                    || arguments[0] == u"codes");
    if (usesCatalogue) {
        const QString problem = qelvano::PrepareDataFolder();
        if (!problem.isEmpty())
            qelvano::WriteConsoleText(stderr, problem + u'\n');
    }
    if (!arguments.isEmpty() && arguments[0] == u"convert")
        return qelvano::cli::RunConvert(arguments);
    if (!arguments.isEmpty() && arguments[0] == u"check")
        return qelvano::cli::RunCheck(arguments);
    if (!arguments.isEmpty() && arguments[0] == u"codes")
        return qelvano::cli::RunCodes(arguments);
    if (!arguments.isEmpty() && arguments[0] == u"goods")
        return qelvano::cli::RunGoods(arguments);
    if (!arguments.isEmpty() && arguments[0] == u"cells")
        return qelvano::cli::RunCells(arguments);
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0)) {
        // The version recorded in this executable's own file, as the window title shows it.
        const QString version = qelvano::FileVersionText(qelvano::ExecutableFilePath());
        std::printf("qelvano-cli %s\n", version.toUtf8().constData());
        return 0;
    }
    qelvano::WriteConsoleText(stderr, QStringLiteral(u"用法 / Usage: qelvano-cli --version\n       qelvano-cli convert --help\n"
                                                     u"       qelvano-cli check --help\n       qelvano-cli codes --help\n       qelvano-cli goods --help\n       qelvano-cli cells --help\n"));
    return argc > 1 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
}
