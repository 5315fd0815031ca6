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

void XmlWriter::StartElement(const char* name)
{
    if (!startTagEnded_)
        Put("\r\n");
    Indent();
    Put("<");
    Put(name, qsizetype(std::strlen(name)));
    Put(">");
    open_.push_back(name);
    startTagEnded_ = false;
}

void XmlWriter::EndElement()
{
    const char* name = open_.back();
    open_.pop_back();
    // An element that got no children stays on the line of its start tag, like a text one.
    if (startTagEnded_)
        Indent();
    EndTag(name);
}

void XmlWriter::TextElement(const char* name, QStringView text)
{
    StartElement(name);
    if (NeedsXmlSafeText(text))
        Text(XmlSafeText(text));
    else
        Text(text);
    open_.pop_back();
    EndTag(name);
}

void XmlWriter::EndTag(const char* name)
{
    Put("</");
    Put(name, qsizetype(std::strlen(name)));
    Put(">\r\n");
    startTagEnded_ = true;
}

bool XmlWriter::Finish()
{
    Flush();
    return ok_;
}

void XmlWriter::Indent()
{
    const qsizetype n = 2 * qsizetype(open_.size());
    std::memset(Reserve(n), ' ', std::size_t(n));
    used_ += n;
}

void XmlWriter::Text(QStringView text)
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
