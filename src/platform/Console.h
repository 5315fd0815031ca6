#pragma once
// The command-line companion's text in and out. A Windows console shows UTF-16 written to it
// directly, whatever its code page; text going to a file or a pipe is UTF-8 with the line ends
// as written ("\n") on every system.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace qelvano {

// The program's arguments as the user typed them (on Windows from the wide command line, so
// that a path holding characters outside the ANSI code page arrives whole).
QStringList CommandLineArguments(int argc, char* argv[]);

// Writes text to stdout or stderr and flushes it.
void WriteConsoleText(std::FILE* stream, const QString& text);
// The same for text the caller has already made UTF-8 (long listings built as bytes).
void WriteConsoleUtf8(std::FILE* stream, QByteArrayView utf8);

} // namespace qelvano
