#include "output/InvoiceSerial.h"

namespace qelvano {

QString DefaultInvoiceSerial(const QDateTime& now)
{
    return QStringLiteral("QV") + now.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace qelvano
