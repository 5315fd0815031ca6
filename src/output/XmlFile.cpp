#include "output/XmlFile.h"

#include "platform/Gbk.h"
#include "platform/UserError.h"

#include <QDir>
#include <QIODevice>
#include <QSaveFile>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// Encodes element texts with one converter for the whole document, straight into the
// output buffer; opening a converter or making a byte array per text would cost more
// than the conversion itself on a large invoice.
class TextEncoder {
public:
    explicit TextEncoder(const QString& encoding)
        : encoder_(encoding.toLatin1().constData(), QStringEncoder::Flag::Stateless),
          isGbk_(encoding.compare(u"GBK"_s, Qt::CaseInsensitive) == 0)
    {
    }

    bool isValid() const { return encoder_.isValid(); }

    // Appends the encoded text; ASCII, the bulk of every invoice, is copied directly.
    void Append(QStringView text, QByteArray& out)
    {
        const qsizetype start = out.size();
        out.resize(start + text.size());
        char* p = out.data() + start;
        qsizetype i = 0;
        for (; i < text.size() && text[i].unicode() < 0x80; ++i)
            p[i] = char(text[i].unicode());
        if (i == text.size())
            return;
        out.resize(start);
        const qsizetype before = out.size();
        out.resize(before + encoder_.requiredSpace(text.size()));
        char* end = encoder_.appendToBuffer(out.data() + before, text);
        out.resize(end - out.constData());
        // Some converters mark an unmappable character with SUB (0x1A) instead of "?";
        // the texts of a document never hold SUB themselves (XmlSafeText replaced it).
        if (isGbk_ && QByteArrayView(out).sliced(before).contains('\x1a')) {
            out.resize(before);
            out.append(EncodeGbk(text));
        }
    }

private:
    QStringEncoder encoder_;
    bool isGbk_;
};

class Writer {
public:
    Writer(QIODevice& device, const QString& encoding) : device_(device), encoder_(encoding)
    {
        buffer_.reserve(kFlushSize + 4096);
    }

    bool Write(const XmlDocument& document)
    {
        if (!encoder_.isValid())
            return false;
        buffer_ += "<?xml version=\"";
        encoder_.Append(document.version, buffer_);
        buffer_ += "\" encoding=\"";
        encoder_.Append(document.encoding, buffer_);
        buffer_ += "\"?>\r\n";
        return Element(document.root, 0) && Flush();
    }

private:
    static constexpr qsizetype kFlushSize = 64 * 1024;

    bool Element(const XmlElement& element, int depth)
    {
        buffer_.append(qsizetype(2 * depth), ' ');
        buffer_ += '<';
        buffer_.append(element.name(), element.nameLength());
        buffer_ += '>';
        if (element.children().empty()) {
            Text(element.text());
        } else {
            buffer_ += "\r\n";
            for (const XmlElement& child : element.children())
                if (!Element(child, depth + 1))
                    return false;
            buffer_.append(qsizetype(2 * depth), ' ');
        }
        buffer_ += "</";
        buffer_.append(element.name(), element.nameLength());
        buffer_ += ">\r\n";
        return buffer_.size() < kFlushSize || Flush();
    }

    void Text(const QString& text)
    {
        if (text.isEmpty())
            return;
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
            encoder_.Append(QStringView(text).mid(start, i - start), buffer_);
            buffer_ += replacement;
            start = i + 1;
        }
        encoder_.Append(QStringView(text).mid(start), buffer_);
    }

    bool Flush()
    {
        const bool ok = device_.write(buffer_) == buffer_.size();
        buffer_.clear();
        return ok;
    }

    QIODevice& device_;
    TextEncoder encoder_;
    QByteArray buffer_;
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
