#include "cli/ConsoleInteraction.h"

namespace qelvano::cli {

void ConsoleInteraction::Print(std::FILE* stream, const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray bytes = lines.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace qelvano::cli
