#pragma once
#include <QDateTime>
#include <QString>

namespace qelvano {

// The serial (发票流水号) proposed for a new workbook of the digital platform: "QV" and the
// local date and time as yyyyMMddHHmmss, 16 characters.
QString DefaultInvoiceSerial(const QDateTime& now = QDateTime::currentDateTime());

} // namespace qelvano
