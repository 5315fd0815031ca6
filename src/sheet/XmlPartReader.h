#pragma once
// Streaming XML reading for the parts of an .xlsx package, on expat. Elements are matched
// by local name, so any namespace prefix (or the Strict namespaces) reads the same. A
// document type declaration is refused outright: package parts never carry one, and
// refusing it means no entity, internal or external, is ever expanded or fetched.
#include <QByteArrayView>

#include <cstdint>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace qelvano::sheet {

class PartStream;

// How element and attribute names reach the handler.
enum class XmlNames {
    // Resolved: a namespaced name is "namespace-uri\x01local-name". For parts whose
    // attributes must be told apart by namespace (r:id of the workbook part).
    Namespaced,
    // As written, less any "prefix:" on element names. For the big parts (worksheets,
    // shared strings), whose elements all belong to one namespace and whose attributes
    // carry no prefix: namespace processing costs expat a third of its time there.
    Prefixed,
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // attributes: null-terminated list of name, value pairs, names as XmlNames says. Use
    // Attribute() to look one up.
    virtual void startElement(std::string_view localName, const char** attributes) = 0;
    virtual void endElement(std::string_view localName) = 0;
    virtual void characters(std::string_view text) { (void)text; }
    // Offered each of the repeated elements ParseRowSlices cuts out (a worksheet's rows),
    // parsed: a handler may read the element from its tree, with the same result as the
    // calls above would have had, and return true; or return false, untouched, to be given
    // the calls.
    virtual bool takeElement(const pugi::xml_node& element)
    {
        (void)element;
        return false;
    }
};

// The value of the attribute with exactly this name (no namespace, no prefix); null
// when absent.
const char* Attribute(const char** attributes, std::string_view name);
// The value of the attribute with this local name in a namespace whose URI ends with
// namespaceSuffix (e.g. "relationships" for r:id); null when absent. XmlNames::Namespaced
// only.
const char* NamespacedAttribute(const char** attributes, std::string_view namespaceSuffix, std::string_view name);

// Parses a part, at most maxBytes of it. Throws UserError: Damaged for XML that is not
// well-formed or has a DOCTYPE, TooMuchData past maxBytes; exceptions thrown by the
// handler are passed on (the parse stops first, so none crosses expat).
void ParseXmlPart(PartStream* part, std::int64_t maxBytes, XmlNames names, XmlHandler& handler);
void ParseXml(QByteArrayView document, XmlNames names, XmlHandler& handler);

} // namespace qelvano::sheet
