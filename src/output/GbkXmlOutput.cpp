#include "output/GbkXmlOutput.h"

#include "platform/Gbk.h"

#include <QIODevice>

#include <cstring>

namespace qelvano {
namespace {
constexpr qsizetype kFlushSize = 1024 * 1024;
}

GbkXmlOutput::GbkXmlOutput(QIODevice& device) : device_(device), utf8_(QStringDecoder::Utf8)
{
    buffer_.reserve(kFlushSize + 4096);
}

// pugixml hands over small pieces; converting each on its own would cost more than the
// conversion itself, so the UTF-8 text is gathered and converted a large block at a time.
void GbkXmlOutput::write(const void* data, size_t size)
{
    buffer_.append(static_cast<const char*>(data), qsizetype(size));
    if (buffer_.size() >= kFlushSize)
        Flush();
}

void GbkXmlOutput::Flush()
{
    if (buffer_.isEmpty())
        return;
    // Line feeds become CR LF on the UTF-8 bytes, where a byte 0x0A is always a line feed.
    crlf_.clear();
    crlf_.reserve(buffer_.size() + buffer_.size() / 16);
    const char* p = buffer_.constData();
    const char* const end = p + buffer_.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!lf) {
            crlf_.append(p, end - p);
            break;
        }
        crlf_.append(p, lf - p);
        crlf_.append("\r\n", 2);
        p = lf + 1;
    }
    buffer_.clear();
    const QString text = utf8_.decode(crlf_);
    const QByteArray gbk = EncodeGbk(text);
    if (ok_ && device_.write(gbk) != gbk.size())
        ok_ = false;
}

bool GbkXmlOutput::Finish()
{
    Flush();
    return ok_;
}

} // namespace qelvano
