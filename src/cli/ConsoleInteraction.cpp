#include "cli/ConsoleInteraction.h"

#include "platform/Console.h"

namespace qelvano::cli {

void ConsoleInteraction::Print(std::FILE* stream, const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    WriteConsoleText(stream, lines + u'\n');
}

} // namespace qelvano::cli
