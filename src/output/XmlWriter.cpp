#include "output/XmlWriter.h"

#include "output/XmlSafeText.h"
#include "platform/Gbk.h"

#include <algorithm>
#include <cstring>

namespace qelvano {

XmlWriter::XmlWriter(const char* version, const char* encoding, qsizetype expectedBytes)
    : encoder_(encoding, QStringEncoder::Flag::Stateless), isGbk_(qstricmp(encoding, "GBK") == 0)
{
    out_.resize(std::max<qsizetype>(expectedBytes, 4096));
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

QByteArray XmlWriter::Finish()
{
    out_.resize(used_);
    used_ = 0;
    return std::move(out_);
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
    if (i == text.size()) {
        char* out = Reserve(text.size());
        for (QChar c : text)
            *out++ = char(c.unicode());
        used_ += text.size();
        return;
    }
    char* begin = Reserve(encoder_.requiredSpace(text.size()));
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
    std::memcpy(Reserve(size), data, std::size_t(size));
    used_ += size;
}

// Room for `size` more bytes at the end; the returned pointer is valid until the next call.
char* XmlWriter::Reserve(qsizetype size)
{
    if (used_ + size > out_.size())
        out_.resize(std::max(2 * out_.size(), used_ + size));
    return out_.data() + used_;
}

} // namespace qelvano
