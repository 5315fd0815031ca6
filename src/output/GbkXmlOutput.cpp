#include "output/GbkXmlOutput.h"

#include "platform/Gbk.h"

#include <QIODevice>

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
    QString text = utf8_.decode(buffer_);
    buffer_.clear();
    text.replace(u'\n', QLatin1StringView("\r\n"));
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
