#include "output/GbkXmlOutput.h"

#include "platform/Gbk.h"

#include <QIODevice>

#include <cstring>

namespace qelvano {
namespace {

constexpr qsizetype kFlushSize = 1024 * 1024;

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

} // namespace

GbkXmlOutput::GbkXmlOutput(QIODevice& device) : device_(device)
{
    buffer_.reserve(kFlushSize + 4096);
}

// pugixml hands over small pieces; converting each on its own would cost more than the
// conversion itself, so the UTF-8 text is gathered and converted a large block at a time.
void GbkXmlOutput::write(const void* data, size_t size)
{
    buffer_.append(static_cast<const char*>(data), qsizetype(size));
    if (buffer_.size() >= kFlushSize)
        Convert(false);
}

// Most of the document is ASCII (tags, indentation, numbers) and is the same in GBK; only
// the runs of other characters are converted, all of a block's runs in one call to the
// codec: they are joined by NUL, which the runs never hold and which GBK writes as the
// one byte 0 (never a trail byte), so the bytes split back into the runs at each 0.
void GbkXmlOutput::Convert(bool all)
{
    // A block ends after its last ASCII byte, so no UTF-8 sequence is cut; the rest waits
    // for more text, or for the end.
    qsizetype end = buffer_.size();
    if (!all)
        while (end > 0 && !IsAscii(buffer_[end - 1]))
            --end;
    const char* const text = buffer_.constData();

    QString runs;
    for (qsizetype i = 0; i < end;) {
        if (IsAscii(text[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < end && !IsAscii(text[j]))
            ++j;
        if (!runs.isEmpty())
            runs += QChar(u'\0');
        runs += QString::fromUtf8(text + i, j - i);
        i = j;
    }
    const QByteArray encodedRuns = EncodeGbk(runs);

    QByteArray out;
    out.reserve(end + end / 16);
    qsizetype nextRun = 0;
    for (qsizetype i = 0; i < end;) {
        if (IsAscii(text[i])) {
            const char* lf = static_cast<const char*>(std::memchr(text + i, '\n', std::size_t(end - i)));
            qsizetype stop = i;
            while (stop < end && IsAscii(text[stop]) && text + stop != lf)
                ++stop;
            out.append(text + i, stop - i);
            if (text + stop == lf) {
                out.append("\r\n", 2);
                ++stop;
            }
            i = stop;
            continue;
        }
        while (i < end && !IsAscii(text[i]))
            ++i;
        qsizetype runEnd = encodedRuns.indexOf('\0', nextRun);
        if (runEnd < 0)
            runEnd = encodedRuns.size();
        out.append(encodedRuns.constData() + nextRun, runEnd - nextRun);
        nextRun = runEnd + 1;
    }
    buffer_.remove(0, end);

    if (ok_ && !out.isEmpty() && device_.write(out) != out.size())
        ok_ = false;
}

bool GbkXmlOutput::Finish()
{
    Convert(true);
    return ok_;
}

} // namespace qelvano
