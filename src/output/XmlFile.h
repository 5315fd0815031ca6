#pragma once
#include <QByteArray>
#include <QString>

namespace qelvano {

// Writes the document's bytes to a temporary file in the target's folder and renames it
// over the target only when everything was written and flushed to disk, so a failed or
// interrupted save leaves an earlier file at `path` as it was. Throws UserError with the
// system's reason on failure.
void SaveXmlDocument(const QByteArray& document, const QString& path);

} // namespace qelvano
