#pragma once
#include <QString>

namespace qelvano {

// The text as an XML 1.0 document can carry it: line breaks (CR LF, lone CR) become LF,
// which the writer turns into the file's CR LF and any XML reader hands back as LF;
// control characters other than tab and LF, U+FFFE, U+FFFF and unpaired surrogates
// become "?", the same mark the file uses for a character its encoding cannot hold.
QString XmlSafeText(QStringView text);

// True when XmlSafeText would change the text; the writer asks first, as hardly any
// text needs it.
bool NeedsXmlSafeText(QStringView text);

} // namespace qelvano
