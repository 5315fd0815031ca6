#include "platform/Console.h"

#ifdef Q_OS_WIN
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace qelvano {

QStringList CommandLineArguments(int argc, char* argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
        return arguments;
    }
#endif
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

namespace {

// Writes to a Windows console as UTF-16; false when the stream is not a console.
bool WriteToConsole([[maybe_unused]] std::FILE* stream, [[maybe_unused]] QStringView text)
{
#ifdef Q_OS_WIN
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return false;
    DWORD written = 0;
    WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.utf16()), DWORD(text.size()), &written, nullptr);
    return true;
#else
    return false;
#endif
}

void WriteBytes(std::FILE* stream, QByteArrayView bytes)
{
#ifdef Q_OS_WIN
    // Line ends as written, the same bytes as on the other systems.
    _setmode(_fileno(stream), _O_BINARY);
#endif
    if (!bytes.isEmpty()) // an empty view may have no data pointer at all
        std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void WriteConsoleText(std::FILE* stream, const QString& text)
{
    std::fflush(stream);
    if (!WriteToConsole(stream, text))
        WriteBytes(stream, text.toUtf8());
}

void WriteConsoleUtf8(std::FILE* stream, QByteArrayView utf8)
{
    std::fflush(stream);
    if (!WriteToConsole(stream, QString::fromUtf8(utf8)))
        WriteBytes(stream, utf8);
}

} // namespace qelvano
