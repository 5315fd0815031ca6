#pragma once
#include <QString>
#include <cstring>
#include <vector>

namespace qelvano {

// A small XML element tree for the documents the program writes: elements without
// attributes or namespaces that hold either text or other elements.
//
// Why not a DOM library: pugixml (the Debian library we would use) keeps two 64-byte nodes
// plus copies of the name and the text for every text element, about 2.4 KB per goods
// line of an invoice, so a 100,000-line list would need some 240 MB for the tree alone;
// it also writes only Unicode encodings with LF line ends, while the invoice file is GBK
// with CR LF. Here element names are string literals that are never copied and texts are
// implicitly shared QStrings, mostly the very strings the SalesList already holds.
class XmlElement {
public:
    // `name` must be a string literal (or otherwise outlive the tree) of XML name characters.
    explicit XmlElement(const char* name) : name_(name), nameLength_(qsizetype(std::strlen(name))) {}

    const char* name() const { return name_; }
    qsizetype nameLength() const { return nameLength_; }
    const QString& text() const { return text_; }
    const std::vector<XmlElement>& children() const { return children_; }

    // Appends an empty element after all existing children. The reference stays valid
    // until the next child is appended to this same element.
    XmlElement& AppendChild(const char* name);
    // Makes room for n children so that appending them does not move the earlier ones.
    void ReserveChildren(std::size_t n) { children_.reserve(n); }
    // The element's content; characters XML 1.0 cannot carry are replaced (XmlSafeText).
    void SetText(const QString& text);

private:
    const char* name_;
    qsizetype nameLength_;
    QString text_;
    std::vector<XmlElement> children_;
};

struct XmlDocument {
    QString version = QStringLiteral("1.0");
    QString encoding; // the declaration's encoding name; the writer encodes accordingly
    XmlElement root{"root"};
};

// Appends to `parent` a new element called `name` holding `text` (empty text gives an
// element with empty content).
XmlElement& AddTextElement(XmlElement& parent, const char* name, const QString& text);

// The text as an XML 1.0 document can carry it: line breaks (CR LF, lone CR) become LF,
// which the writer turns into the file's CR LF and any XML reader hands back as LF;
// control characters other than tab and LF, U+FFFE, U+FFFF and unpaired surrogates
// become "?", the same mark the file uses for a character its encoding cannot hold.
// Returns the same shared string when nothing needs replacing.
QString XmlSafeText(const QString& text);

} // namespace qelvano
