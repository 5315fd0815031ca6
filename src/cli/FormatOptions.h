#pragma once
// The options convert and check share for the file format: --format, and for the digital
// platform's workbook --invoice-type and --serial.
#include "invoice/InvoiceHeader.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QString>

namespace qelvano::cli {

void AddFormatOptions(QCommandLineParser& parser);

// Reads them into the header: --format xml (the default) or digital; --invoice-type
// ordinary (the default) or special; --serial, at most 20 characters, by default "QV" and
// `now` as yyyyMMddHHmmss. Throws UsageError.
void ReadFormatOptions(const QCommandLineParser& parser, InvoiceHeader& header,
                       const QDateTime& now = QDateTime::currentDateTime());

// The help lines of these options, for convert and check.
QString FormatOptionsHelp();

} // namespace qelvano::cli
