#pragma once
#include <QString>
#include <QStringEncoder>

#include <memory>
#include <vector>

class QIODevice;

namespace qelvano {

// Writes an XML document straight into its encoded bytes, element by element, through a
// fixed buffer that goes to the device whenever it fills; for the
// documents the program writes: elements without attributes or namespaces that hold
// either text or other elements. The layout: the declaration with its version and
// encoding, then every element on a line of its own, indented two spaces per depth; an
// element with text (or nothing) on one line, start and end tag around it; lines end
// with CR LF. A character the encoding cannot hold is written as "?".
//
// Why no element tree: an invoice of 100,000 goods lines has 1.5 million elements, and a
// tree of them (ours or a DOM library's) cost more memory and time than the file itself.
// Nothing reads the document back before it is saved, so the bytes are made at once, and
// they go out while they are still in the processor's cache.
class XmlWriter {
public:
    // `encoding` names a codec Qt knows (the invoice file is "GBK").
    XmlWriter(QIODevice& device, const char* version, const char* encoding);

    // `name` is a string literal of XML name characters.
    template <std::size_t N>
    void StartElement(const char (&name)[N])
    {
        StartElement({name, qsizetype(N - 1)});
    }
    void EndElement();
    // An element holding `text` (empty text gives an element with empty content). Text
    // that XML 1.0 cannot carry is made safe first (XmlSafeText); &, < and > are escaped.
    template <std::size_t N>
    void TextElement(const char (&name)[N], QStringView text)
    {
        TextElement({name, qsizetype(N - 1)}, text);
    }

    // Hands the rest of the document to the device; call once, after the root's
    // EndElement. False when the device refused a write (from then on nothing more was
    // written to it).
    bool Finish();

private:
    struct Name {
        const char* data;
        qsizetype size;
    };

    void StartElement(Name name);
    void TextElement(Name name, QStringView text);
    void StartTag(Name name);
    void EndTag(Name name);
    void Text(QStringView text);
    void Escaped(QStringView text);
    void Encoded(QStringView text);
    void Put(const char* data, qsizetype size);
    template <std::size_t N>
    void Put(const char (&literal)[N])
    {
        Put(literal, qsizetype(N - 1));
    }
    char* Reserve(qsizetype size);
    void Flush();

    static constexpr qsizetype kCapacity = 256 * 1024;

    QIODevice& device_;
    QStringEncoder encoder_;
    bool isGbk_;
    std::unique_ptr<char[]> buffer_;
    qsizetype used_ = 0;
    bool ok_ = true;
    std::vector<Name> open_;    // the open elements, the root first
    bool startTagEnded_ = true; // whether the innermost open element has its line break yet
};

} // namespace qelvano
