#include "cli/CellsCommand.h"
#include "cli/ConvertCommand.h"
#include "cli/GoodsCommand.h"
#include "platform/FileVersion.h"
#include "platform/MemoryReuse.h"
#include "platform/Paths.h"

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    qelvano::KeepFreedMemoryForReuse();
    if (argc > 1 && std::strcmp(argv[1], "convert") == 0) {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return qelvano::cli::RunConvert(arguments);
    }
    if (argc > 1 && std::strcmp(argv[1], "goods") == 0) {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return qelvano::cli::RunGoods(arguments);
    }
    if (argc > 1 && std::strcmp(argv[1], "cells") == 0) {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return qelvano::cli::RunCells(arguments);
    }
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0)) {
        // The version recorded in this executable's own file, as the window title shows it.
        const QString version = qelvano::FileVersionText(qelvano::ExecutableFilePath());
        std::printf("qelvano-cli %s\n", version.toUtf8().constData());
        return 0;
    }
    std::fprintf(stderr, "用法 / Usage: qelvano-cli --version\n       qelvano-cli convert --help\n       qelvano-cli goods --help\n       qelvano-cli cells --help\n");
    return argc > 1 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
}
