#include "goods/GoodsFileReader.h"

#include "platform/Gbk.h"

#include <QFile>

#include <cstring>
#include <utility>

namespace qelvano {

QString GoodsFileFormatMessage()
{
    return QStringLiteral("文件格式不正确，请检查是否是开票软件中导出的自定义商品文件！");
}

namespace {

// "{商品编码}" in GBK.
constexpr char kMarker[] = "\x7B\xC9\xCC\xC6\xB7\xB1\xE0\xC2\xEB\x7D";
constexpr char kCtrlZ = '\x1A';
constexpr char kQuote = '"';

// GBK is a double-byte code: a lead byte 0x81-0xFE takes the following trail byte
// (0x40-0xFE except 0x7F) with it. A trail byte can equal an ASCII byte such as "~" or
// "|", so the separator and the double quote are only looked for where a character
// starts; a lead byte without a valid trail byte stands alone, as the decoder treats it.
bool IsLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool IsTrailByte(unsigned char b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

qsizetype CharacterLength(QByteArrayView line, qsizetype at)
{
    return IsLeadByte(line[at]) && at + 1 < line.size() && IsTrailByte(line[at + 1]) ? 2 : 1;
}

struct ContentLine {
    qsizetype begin;
    qsizetype size;
    qsizetype number; // the line's number in the file, counting every line, for messages
};

bool IsBlank(QByteArrayView line)
{
    for (char c : line) {
        if (static_cast<unsigned char>(c) > 0x20)
            return false;
    }
    return true;
}

QString TooLargeMessage()
{
    return QStringLiteral("商品文件太大（超过 %1 MB 或 %2 条商品），不是开票软件导出的自定义商品文件，无法读取。")
        .arg(kMaxGoodsFileBytes / (1024 * 1024))
        .arg(kMaxGoodsLines);
}

QString NotGbkText()
{
    return QStringLiteral("含有不是 GBK 编码的文字");
}

QString StoppedMessage(qsizetype lineNumber, const QString& why, std::size_t recordsRead)
{
    return QStringLiteral("商品文件第 %1 行%2，无法导入。已读入此前的 %3 条商品，此行及以后的商品没有读入。")
        .arg(lineNumber)
        .arg(why)
        .arg(recordsRead);
}

// The separator is the bytes between the double quotes of the marker line; several
// quoted parts are joined.
QByteArray SeparatorOf(QByteArrayView markerLine)
{
    QByteArray separator;
    bool inside = false;
    for (char c : markerLine) {
        if (c == kQuote)
            inside = !inside;
        else if (inside)
            separator += c;
    }
    return separator;
}

// Cuts goods lines into fields. The fields' bytes are gathered in one buffer, each ended by
// a line feed, so that all goods are decoded from GBK in one go: a line feed never stands
// inside a line and is never part of a two-byte character.
class LineSplitter {
public:
    explicit LineSplitter(QByteArray separator)
        : separator_(std::move(separator))
    {
        // A separator ending in a lone lead byte must not take the line's next byte away
        // from the character that byte completes.
        qsizetype at = 0;
        while (at < separator_.size()) {
            const qsizetype length = CharacterLength(separator_, at);
            endsWithLoneLead_ = length == 1 && IsLeadByte(separator_[at]);
            at += length;
        }
    }

    enum class Result { Ok, TooManyFields, NotGbk };

    // Appends the line's fields to `fields`, each followed by "\n"; on failure `fields` is
    // left as it was.
    Result Split(QByteArrayView line, QByteArray& fields, int& count)
    {
        const qsizetype start = fields.size();
        const Result result = SplitInto(line, fields, count);
        if (result != Result::Ok)
            fields.truncate(start);
        return result;
    }

private:
    Result SplitInto(QByteArrayView line, QByteArray& fields, int& count)
    {
        count = 0;
        bool inside = false;
        bool gbk = true; // no lead byte without its trail byte in the field being collected
        auto finish = [&]() {
            if (count == GoodsRecord::kFieldCount)
                return Result::TooManyFields;
            if (!gbk)
                return Result::NotGbk;
            fields += '\n';
            ++count;
            return Result::Ok;
        };

        qsizetype at = 0;
        while (at < line.size()) {
            if (!inside && SeparatorAt(line, at)) {
                if (Result r = finish(); r != Result::Ok)
                    return r;
                at += separator_.size();
            } else if (line[at] == kQuote) {
                if (!inside)
                    inside = true;
                else if (SeparatorAt(line, at + 1))
                    inside = false;
                else
                    fields += kQuote;
                ++at;
            } else {
                // Take the run of characters up to the next one that could start a quote or
                // a separator in one piece.
                const qsizetype runStart = at;
                do {
                    const qsizetype length = CharacterLength(line, at);
                    if (length == 1 && IsLeadByte(line[at]))
                        gbk = false;
                    at += length;
                } while (at < line.size() && line[at] != kQuote && line[at] != separator_[0]);
                fields.append(line.sliced(runStart, at - runStart));
            }
        }
        return finish();
    }

    bool SeparatorAt(QByteArrayView line, qsizetype at) const
    {
        const qsizetype end = at + separator_.size();
        if (end > line.size() || line[at] != separator_[0]
            || std::memcmp(line.data() + at, separator_.constData(), size_t(separator_.size())) != 0)
            return false;
        return !(endsWithLoneLead_ && end < line.size() && IsTrailByte(line[end]));
    }

    QByteArray separator_;
    bool endsWithLoneLead_ = false;
};

} // namespace

GoodsFileReading ReadGoodsBytes(QByteArray bytes)
{
    GoodsFileReading reading;
    if (bytes.size() > kMaxGoodsFileBytes) {
        reading.outcome = GoodsFileReading::Outcome::Unreadable;
        reading.error = TooLargeMessage();
        return reading;
    }

    // Cut the text into content lines in place: carriage returns are dropped (a CR LF ends
    // its line by the LF, a lone CR is no line end), Ctrl+Z ends the file, and lines of
    // nothing but blanks and control characters do not count.
    std::vector<ContentLine> lines;
    {
        const qsizetype maxLines = kMaxGoodsLines + 3;
        char* data = bytes.data();
        qsizetype end = bytes.indexOf(kCtrlZ);
        if (end < 0)
            end = bytes.size();
        qsizetype kept = 0, lineBegin = 0, lineNumber = 1;
        auto endLine = [&]() {
            if (!IsBlank(QByteArrayView(data + lineBegin, kept - lineBegin)))
                lines.push_back({lineBegin, kept - lineBegin, lineNumber});
            lineBegin = kept;
            ++lineNumber;
        };
        for (qsizetype i = 0; i < end && qsizetype(lines.size()) <= maxLines; ++i) {
            const char c = data[i];
            if (c == '\n')
                endLine();
            else if (c != '\r')
                data[kept++] = c;
        }
        endLine();
        if (qsizetype(lines.size()) > maxLines) {
            reading.outcome = GoodsFileReading::Outcome::Unreadable;
            reading.error = TooLargeMessage();
            return reading;
        }
    }
    auto lineAt = [&](std::size_t i) { return QByteArrayView(bytes.constData() + lines[i].begin, lines[i].size); };

    // The first content line carries the marker and defines the separator.
    QByteArray separator;
    if (!lines.empty() && lineAt(0).contains(QByteArrayView(kMarker)))
        separator = SeparatorOf(lineAt(0));
    if (separator.isEmpty()) {
        reading.outcome = GoodsFileReading::Outcome::Rejected;
        reading.error = GoodsFileFormatMessage();
        return reading;
    }

    // Content lines 2 and 3 are the export's headers; goods start on line 4.
    reading.outcome = GoodsFileReading::Outcome::Accepted;
    LineSplitter splitter(std::move(separator));
    QByteArray fieldBytes;
    std::vector<std::pair<int, qsizetype>> goods; // field count and line number of each goods line
    goods.reserve(lines.size());
    for (std::size_t i = 3; i < lines.size(); ++i) {
        int count = 0;
        const LineSplitter::Result result = splitter.Split(lineAt(i), fieldBytes, count);
        if (result == LineSplitter::Result::Ok) {
            goods.emplace_back(count, lines[i].number);
            continue;
        }
        reading.error = StoppedMessage(lines[i].number,
                                       result == LineSplitter::Result::TooManyFields
                                           ? QStringLiteral("的字段多于 %1 个").arg(GoodsRecord::kFieldCount)
                                           : NotGbkText(),
                                       goods.size());
        break;
    }
    bytes.clear(); // the lines are no longer needed

    const QString text = DecodeGbk(fieldBytes);
    fieldBytes.clear();
    // A two-byte character that GBK does not assign decodes as U+FFFD.
    const qsizetype firstNotGbk = text.indexOf(QChar::ReplacementCharacter);
    reading.records.reserve(goods.size());
    qsizetype at = 0;
    for (const auto& [count, lineNumber] : goods) {
        const qsizetype recordStart = at;
        GoodsRecord record;
        for (int f = 0; f < count; ++f) {
            const qsizetype end = text.indexOf(u'\n', at);
            record.fields[f] = text.sliced(at, end - at);
            at = end + 1;
        }
        if (firstNotGbk >= recordStart && firstNotGbk < at) {
            reading.error = StoppedMessage(lineNumber, NotGbkText(), reading.records.size());
            break;
        }
        reading.records.push_back(std::move(record));
    }
    return reading;
}

GoodsFileReading ReadGoodsFile(const QString& path)
{
    GoodsFileReading reading;
    reading.outcome = GoodsFileReading::Outcome::Unreadable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.error = QStringLiteral("无法打开商品文件“%1”：%2").arg(path, file.errorString());
        return reading;
    }
    // Read in pieces up to the limit: the size a special file reports cannot be trusted.
    QByteArray bytes;
    if (file.size() > kMaxGoodsFileBytes) {
        reading.error = TooLargeMessage();
        return reading;
    }
    bytes.reserve(file.size());
    char piece[64 * 1024];
    for (;;) {
        const qint64 n = file.read(piece, sizeof piece);
        if (n < 0) {
            reading.error = QStringLiteral("无法读取商品文件“%1”：%2").arg(path, file.errorString());
            return reading;
        }
        if (n == 0)
            break;
        if (bytes.size() + n > kMaxGoodsFileBytes) {
            reading.error = TooLargeMessage();
            return reading;
        }
        bytes.append(piece, n);
    }
    return ReadGoodsBytes(std::move(bytes));
}

} // namespace qelvano
