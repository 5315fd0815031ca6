#include "output/XmlWriter.h"

#include "output/XmlSafeText.h"
#include "platform/Gbk.h"

#include <QIODevice>

#include <cstring>

namespace qelvano {

XmlWriter::XmlWriter(QIODevice& device, const char* version, const char* encoding)
    : device_(device),
      encoder_(encoding, QStringEncoder::Flag::Stateless),
      isGbk_(qstricmp(encoding, "GBK") == 0),
      buffer_(new char[kCapacity])
{
    Put("<?xml version=\"");
    Put(version, qsizetype(std::strlen(version)));
    Put("\" encoding=\"");
    Put(encoding, qsizetype(std::strlen(encoding)));
    Put("\"?>\r\n");
}

void XmlWriter::StartElement(Name name)
{
    StartTag(name);
    open_.push_back(name);
    startTagEnded_ = false;
}

void XmlWriter::EndElement()
{
    const Name name = open_.back();
    open_.pop_back();
    // An element that got no children stays on the line of its start tag, like a text one.
    if (startTagEnded_) {
        const qsizetype indent = 2 * qsizetype(open_.size());
        std::memset(Reserve(indent), ' ', std::size_t(indent));
        used_ += indent;
    }
    EndTag(name);
}

void XmlWriter::TextElement(Name name, QStringView text)
{
    StartTag(name);
    Text(text);
    EndTag(name);
}

// The line break ending the parent's start tag if it is still open, the indent and the
// start tag, in one piece: this runs for every element of the document.
void XmlWriter::StartTag(Name name)
{
    const qsizetype indent = 2 * qsizetype(open_.size());
    char* out = Reserve(2 + indent + name.size + 2);
    char* p = out;
    if (!startTagEnded_) {
        *p++ = '\r';
        *p++ = '\n';
        startTagEnded_ = true;
    }
    std::memset(p, ' ', std::size_t(indent));
    p += indent;
    *p++ = '<';
    std::memcpy(p, name.data, std::size_t(name.size));
    p += name.size;
    *p++ = '>';
    used_ += p - out;
}

void XmlWriter::EndTag(Name name)
{
    char* p = Reserve(name.size + 5);
    *p++ = '<';
    *p++ = '/';
    std::memcpy(p, name.data, std::size_t(name.size));
    p += name.size;
    *p++ = '>';
    *p++ = '\r';
    *p++ = '\n';
    used_ += name.size + 5;
    startTagEnded_ = true;
}

bool XmlWriter::Finish()
{
    Flush();
    return ok_;
}

void XmlWriter::Text(QStringView text)
{
    // Most texts are printable ASCII without markup characters: copied in one pass.
    const qsizetype n = text.size();
    if (n <= kCapacity) {
        char* out = Reserve(n);
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t u = text[i].unicode();
            if (u >= 0x80 || u < 0x20 || u == u'&' || u == u'<' || u == u'>')
                break;
            out[i] = char(u);
        }
        if (i == n) {
            used_ += n;
            return;
        }
    }
    if (NeedsXmlSafeText(text))
        Escaped(XmlSafeText(text));
    else
        Escaped(text);
}

void XmlWriter::Escaped(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char* replacement = nullptr;
        switch (text[i].unicode()) {
        case u'&': replacement = "&amp;"; break;
        case u'<': replacement = "&lt;"; break;
        case u'>': replacement = "&gt;"; break;
        case u'\n': replacement = "\r\n"; break;
        default: continue;
        }
        Encoded(text.mid(start, i - start));
        Put(replacement, qsizetype(std::strlen(replacement)));
        start = i + 1;
    }
    Encoded(text.mid(start));
}

// The text in the document's encoding; ASCII, the bulk of every invoice, is copied.
void XmlWriter::Encoded(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() < 0x80)
        ++i;
    if (i == text.size() && text.size() <= kCapacity) {
        char* out = Reserve(text.size());
        for (QChar c : text)
            *out++ = char(c.unicode());
        used_ += text.size();
        return;
    }
    const qsizetype space = encoder_.requiredSpace(text.size());
    if (space > kCapacity) {
        const QByteArray bytes = encoder_.encode(text);
        Put(bytes.constData(), bytes.size());
        return;
    }
    char* begin = Reserve(space);
    char* end = encoder_.appendToBuffer(begin, text);
    // Some converters mark an unmappable character with SUB (0x1A) instead of "?"; the
    // texts of a document never hold SUB themselves (XmlSafeText replaced it).
    if (isGbk_ && std::memchr(begin, '\x1a', std::size_t(end - begin))) {
        const QByteArray bytes = EncodeGbk(text);
        Put(bytes.constData(), bytes.size());
        return;
    }
    used_ += end - begin;
}

void XmlWriter::Put(const char* data, qsizetype size)
{
    if (size > kCapacity) {
        Flush();
        ok_ = ok_ && device_.write(data, size) == size;
        return;
    }
    std::memcpy(Reserve(size), data, std::size_t(size));
    used_ += size;
}

// Room for `size` (at most kCapacity) more bytes; the pointer is valid until the next call.
char* XmlWriter::Reserve(qsizetype size)
{
    if (used_ + size > kCapacity)
        Flush();
    return buffer_.get() + used_;
}

void XmlWriter::Flush()
{
    if (ok_ && used_ > 0)
        ok_ = device_.write(buffer_.get(), used_) == used_;
    used_ = 0;
}

} // namespace qelvano
