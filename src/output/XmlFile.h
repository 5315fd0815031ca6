#pragma once
#include "output/XmlTree.h"

#include <QString>

class QIODevice;

namespace qelvano {

// The text of a document: the declaration with its version and encoding, then the root;
// every element on a line of its own, indented two spaces per depth; an element with
// text (or nothing) on one line, start and end tag around it; lines end with CR LF.
// The text is encoded as the declaration names it. For GBK a character GBK cannot hold
// is written as "?". Returns false when the device refuses a write.
bool WriteXmlDocument(const XmlDocument& document, QIODevice& device);

// Writes the document to a temporary file in the target's folder and renames it over the
// target only when everything was written and flushed to disk, so a failed or interrupted
// save leaves an earlier file at `path` as it was. Throws UserError with the system's
// reason on failure.
void SaveXmlDocument(const XmlDocument& document, const QString& path);

} // namespace qelvano
