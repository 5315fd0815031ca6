/*
 * Looks up attributes in expat's name and value pairs, and parses a part stream or a whole
 * in-memory document with an ExpatParse.
 */
#include "sheet/XmlPartReader.h"

#include "sheet/ExpatParse.h"

#include <cstring>

namespace qelvano::sheet {

const char* Attribute(const char** attributes, std::string_view name)
{
    // Called for every cell: compare without measuring each attribute name first.
    for (const char** a = attributes; a[0]; a += 2)
        if (std::strncmp(a[0], name.data(), name.size()) == 0 && a[0][name.size()] == '\0')
            return a[1];
    return nullptr;
}

const char* NamespacedAttribute(const char** attributes, std::string_view namespaceSuffix, std::string_view name)
{
    for (const char** a = attributes; a[0]; a += 2) {
        const std::string_view full(a[0]);
        const std::size_t separator = full.rfind(kNamespaceSeparator);
        // The local name follows the last separator; a name with no separator has no namespace and
        // is skipped.
        if (separator == std::string_view::npos || full.substr(separator + 1) != name)
            continue;
        if (full.substr(0, separator).ends_with(namespaceSuffix))
            return a[1];
    }
    return nullptr;
}

void ParseXmlPart(PartStream* part, std::int64_t maxBytes, XmlNames names, XmlHandler& handler)
{
    ExpatParse parse(names, handler);
    parse.readFrom(part, maxBytes);
}

void ParseXml(QByteArrayView document, XmlNames names, XmlHandler& handler)
{
    ExpatParse parse(names, handler);
    // Passing true marks this buffer as the whole document, so expat reports an unfinished
    // document as an error.
    parse.feed(document.data(), static_cast<std::size_t>(document.size()), true);
}

} // namespace qelvano::sheet
