#include "output/GbkXmlOutput.h"

#include "platform/Gbk.h"

#include <QIODevice>

#include <cstdint>
#include <cstring>
#include <string>

namespace qelvano {
namespace {

constexpr qsizetype kFlushSize = 1024 * 1024;

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Whether any of the eight bytes is a line feed (the zero-byte test on word ^ LF x 8).
bool HasLineFeed(std::uint64_t word)
{
    const std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0AULL;
    return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
}

// The first byte at or after i (before end) that is not ASCII, or end.
qsizetype NextNonAscii(const char* text, qsizetype i, qsizetype end)
{
    // Eight bytes at a time: most of the text is ASCII.
    for (; i + 8 <= end; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < end && IsAscii(text[i]))
        ++i;
    return i;
}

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

    runs_.clear();
    std::string joined;
    for (qsizetype i = NextNonAscii(text, 0, end); i < end; i = NextNonAscii(text, i, end)) {
        qsizetype j = i;
        while (j < end && !IsAscii(text[j]))
            ++j;
        runs_.push_back({i, j});
        if (!joined.empty())
            joined += '\0';
        joined.append(text + i, std::size_t(j - i));
        i = j;
    }
    const QByteArray encoded = EncodeGbk(QString::fromUtf8(joined.data(), qsizetype(joined.size())));

    // Room for the worst case, every ASCII byte a line feed.
    QByteArray out(2 * end + encoded.size(), Qt::Uninitialized);
    char* o = out.data();
    const auto appendAscii = [&](qsizetype from, qsizetype to) {
        // Line feeds become CR LF. The lines are short: eight bytes are copied at a time,
        // and only eight that hold a line feed are looked at one by one.
        const char* p = text + from;
        const char* const stop = text + to;
        for (; stop - p >= 8; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (!HasLineFeed(word)) {
                std::memcpy(o, p, 8);
                o += 8;
                continue;
            }
            for (int k = 0; k < 8; ++k) {
                if (p[k] == '\n')
                    *o++ = '\r';
                *o++ = p[k];
            }
        }
        for (; p != stop; ++p) {
            if (*p == '\n')
                *o++ = '\r';
            *o++ = *p;
        }
    };
    qsizetype done = 0;
    qsizetype nextEncoded = 0;
    for (const Run& run : runs_) {
        appendAscii(done, run.begin);
        const void* zero = std::memchr(encoded.constData() + nextEncoded, 0, std::size_t(encoded.size() - nextEncoded));
        const qsizetype encodedEnd = zero ? static_cast<const char*>(zero) - encoded.constData() : encoded.size();
        std::memcpy(o, encoded.constData() + nextEncoded, std::size_t(encodedEnd - nextEncoded));
        o += encodedEnd - nextEncoded;
        nextEncoded = encodedEnd + 1;
        done = run.end;
    }
    appendAscii(done, end);
    out.truncate(o - out.constData());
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
