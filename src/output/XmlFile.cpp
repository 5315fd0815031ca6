#include "output/XmlFile.h"

#include "platform/Gbk.h"
#include "platform/UserError.h"

#include <QDir>
#include <QIODevice>
#include <QSaveFile>
#include <QStringEncoder>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// Writes the text through a fixed buffer that is handed to the device whenever it fills;
// element texts are encoded with one converter for the whole document, straight into
// the buffer. On a large invoice, opening a converter or making a byte array per text
// would cost more than the conversion itself.
class Writer {
public:
    Writer(QIODevice& device, const QString& encoding)
        : device_(device),
          encoder_(encoding.toLatin1().constData(), QStringEncoder::Flag::Stateless),
          isGbk_(encoding.compare(u"GBK"_s, Qt::CaseInsensitive) == 0),
          buffer_(new char[kCapacity])
    {
    }

    bool Write(const XmlDocument& document)
    {
        if (!encoder_.isValid())
            return false;
        Put("<?xml version=\"");
        Encoded(document.version);
        Put("\" encoding=\"");
        Encoded(document.encoding);
        Put("\"?>\r\n");
        Element(document.root, 0);
        Flush();
        return ok_;
    }

private:
    static constexpr qsizetype kCapacity = 256 * 1024;

    void Element(const XmlElement& element, int depth)
    {
        Indent(depth);
        Tag("<", element, ">");
        if (element.children().empty()) {
            Text(element.text());
        } else {
            Put("\r\n");
            for (const XmlElement& child : element.children()) {
                Element(child, depth + 1);
                if (!ok_)
                    return;
            }
            Indent(depth);
        }
        Tag("</", element, ">\r\n");
    }

    void Indent(int depth)
    {
        Reserve(2 * depth);
        std::memset(buffer_.get() + used_, ' ', std::size_t(2 * depth));
        used_ += 2 * depth;
    }

    template <std::size_t N1, std::size_t N2>
    void Tag(const char (&open)[N1], const XmlElement& element, const char (&close)[N2])
    {
        Put(open);
        Put(element.name(), element.nameLength());
        Put(close);
    }

    void Text(const QString& text)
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
            Encoded(QStringView(text).mid(start, i - start));
            Put(replacement, qsizetype(std::strlen(replacement)));
            start = i + 1;
        }
        Encoded(QStringView(text).mid(start));
    }

    // The text in the document's encoding; ASCII, the bulk of every invoice, is copied.
    void Encoded(QStringView text)
    {
        qsizetype i = 0;
        while (i < text.size() && text[i].unicode() < 0x80)
            ++i;
        if (i == text.size()) {
            Reserve(text.size());
            char* out = buffer_.get() + used_;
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
        Reserve(space);
        char* begin = buffer_.get() + used_;
        char* end = encoder_.appendToBuffer(begin, text);
        // Some converters mark an unmappable character with SUB (0x1A) instead of "?";
        // the texts of a document never hold SUB themselves (XmlSafeText replaced it).
        if (isGbk_ && std::memchr(begin, '\x1a', std::size_t(end - begin))) {
            const QByteArray bytes = EncodeGbk(text);
            Put(bytes.constData(), bytes.size());
            return;
        }
        used_ += end - begin;
    }

    template <std::size_t N>
    void Put(const char (&literal)[N])
    {
        Put(literal, qsizetype(N - 1));
    }

    void Put(const char* data, qsizetype size)
    {
        if (size > kCapacity) {
            Flush();
            ok_ = ok_ && device_.write(data, size) == size;
            return;
        }
        Reserve(size);
        std::memcpy(buffer_.get() + used_, data, std::size_t(size));
        used_ += size;
    }

    void Reserve(qsizetype size)
    {
        if (used_ + size > kCapacity)
            Flush();
    }

    void Flush()
    {
        if (ok_ && used_ > 0)
            ok_ = device_.write(buffer_.get(), used_) == used_;
        used_ = 0;
    }

    QIODevice& device_;
    QStringEncoder encoder_;
    bool isGbk_;
    std::unique_ptr<char[]> buffer_;
    qsizetype used_ = 0;
    bool ok_ = true;
};

} // namespace

bool WriteXmlDocument(const XmlDocument& document, QIODevice& device)
{
    return Writer(device, document.encoding).Write(document);
}

void SaveXmlDocument(const XmlDocument& document, const QString& path)
{
    QSaveFile file(path);
    auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw UserError(u"无法保存文件“%1”：%2"_s.arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    if (!WriteXmlDocument(document, file))
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
}

} // namespace qelvano
