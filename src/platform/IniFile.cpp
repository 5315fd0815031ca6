#include "platform/IniFile.h"

#include "platform/Gbk.h"
#include "platform/UserError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x1A;
}

QStringView TrimBlanks(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// One line of the file as stored, and what it means.
struct IniLine {
    QByteArray bytes;      // without the line break
    QByteArray lineBreak;  // "\r\n", "\n" or empty for a last line without one
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    QString name;          // section or key name, trimmed
    QString value;         // key value, trimmed, quotes removed
};

struct IniContent {
    std::vector<IniLine> lines;
    QByteArray lineBreak; // the file's own line break, for lines that are added
};

QByteArray NativeLineBreak()
{
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}

IniLine ParseLine(QByteArray bytes, QByteArray lineBreak)
{
    IniLine line{std::move(bytes), std::move(lineBreak), IniLine::Kind::Other, {}, {}};
    const QString text = DecodeGbk(line.bytes);
    const QStringView t = TrimBlanks(text);
    if (t.startsWith(u'[')) {
        // Whatever follows the closing bracket is ignored.
        const qsizetype close = t.lastIndexOf(u']');
        if (close > 0) {
            line.kind = IniLine::Kind::Section;
            line.name = TrimBlanks(t.mid(1, close - 1)).toString();
        }
        return line;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return line;
    const QStringView name = TrimBlanks(t.left(eq));
    if (name.isEmpty())
        return line;
    QStringView value = TrimBlanks(t.mid(eq + 1));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    line.kind = IniLine::Kind::Key;
    line.name = name.toString();
    line.value = value.toString();
    return line;
}

IniContent ParseContent(const QByteArray& data)
{
    IniContent content;
    content.lineBreak = NativeLineBreak();
    bool lineBreakSeen = false;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype nl = data.indexOf('\n', start);
        qsizetype end = nl < 0 ? data.size() : nl;
        QByteArray lineBreak;
        if (nl >= 0) {
            lineBreak = "\n";
            if (end > start && data[end - 1] == '\r') {
                --end;
                lineBreak = "\r\n";
            }
            if (!lineBreakSeen) {
                content.lineBreak = lineBreak;
                lineBreakSeen = true;
            }
        }
        content.lines.push_back(ParseLine(data.mid(start, end - start), lineBreak));
        start = nl < 0 ? data.size() : nl + 1;
    }
    return content;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first section header of that name, or -1.
qsizetype FindSection(const IniContent& content, const QString& section)
{
    for (std::size_t i = 0; i < content.lines.size(); ++i)
        if (content.lines[i].kind == IniLine::Kind::Section && SameName(content.lines[i].name, section))
            return qsizetype(i);
    return -1;
}

// Index of the key in the section that starts at sectionLine, or -1; also the index of
// the last line of that section that is not blank, where a new key goes after.
std::pair<qsizetype, qsizetype> FindKey(const IniContent& content, qsizetype sectionLine, const QString& key)
{
    qsizetype lastFilled = sectionLine;
    for (std::size_t i = std::size_t(sectionLine) + 1; i < content.lines.size(); ++i) {
        const IniLine& line = content.lines[i];
        if (line.kind == IniLine::Kind::Section)
            break;
        if (line.kind == IniLine::Kind::Key && SameName(line.name, key))
            return {qsizetype(i), lastFilled};
        if (!TrimBlanks(DecodeGbk(line.bytes)).isEmpty())
            lastFilled = qsizetype(i);
    }
    return {-1, lastFilled};
}

std::optional<IniContent> Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return ParseContent(data);
}

const IniLine* FindValue(const IniContent& content, const QString& section, const QString& key)
{
    const qsizetype s = FindSection(content, section);
    if (s < 0)
        return nullptr;
    const qsizetype k = FindKey(content, s, key).first;
    return k < 0 ? nullptr : &content.lines[std::size_t(k)];
}

QByteArray Serialize(const IniContent& content)
{
    QByteArray out;
    for (const IniLine& line : content.lines)
        out += line.bytes + line.lineBreak;
    return out;
}

} // namespace

std::optional<int> ParseIniInteger(QStringView text)
{
    text = TrimBlanks(text);
    auto digitValue = [](char16_t c, int base) -> int {
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        return d < base ? d : -1;
    };
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        // Hexadecimal covers all 32 bits: 0xFFFFFFFF reads as -1.
        unsigned long long v = 0;
        for (QChar c : text.mid(2)) {
            const int d = digitValue(c.unicode(), 16);
            if (d < 0)
                return std::nullopt;
            v = v * 16 + unsigned(d);
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
        return int(static_cast<std::uint32_t>(v));
    }
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    long long v = 0;
    for (QChar c : text) {
        const int d = digitValue(c.unicode(), 10);
        if (d < 0)
            return std::nullopt;
        v = v * 10 + d;
        if (v > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const std::optional<IniContent> content = Load(fileName_);
    if (!content)
        return defaultValue;
    const IniLine* line = FindValue(*content, section, key);
    return line ? line->value : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const std::optional<IniContent> content = Load(fileName_);
    if (!content)
        return defaultValue;
    const IniLine* line = FindValue(*content, section, key);
    if (!line)
        return defaultValue;
    return ParseIniInteger(line->value).value_or(defaultValue);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const auto failed = [this] { return UserError(u"Unable to write to %1"_s.arg(fileName_)); };

    IniContent content;
    if (QFileInfo::exists(fileName_)) {
        std::optional<IniContent> loaded = Load(fileName_);
        if (!loaded)
            throw failed();
        content = std::move(*loaded);
    } else {
        content.lineBreak = NativeLineBreak();
    }

    QString oneLine = value;
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    const QByteArray original = Serialize(content);

    const qsizetype s = FindSection(content, section);
    if (s < 0) {
        if (!content.lines.empty()) {
            IniLine& last = content.lines.back();
            if (last.lineBreak.isEmpty())
                last.lineBreak = content.lineBreak;
            if (!TrimBlanks(DecodeGbk(last.bytes)).isEmpty())
                content.lines.push_back({{}, content.lineBreak, IniLine::Kind::Other, {}, {}});
        }
        content.lines.push_back(ParseLine(EncodeGbk(QString(u'[' + section + u']')), content.lineBreak));
        content.lines.push_back(ParseLine(EncodeGbk(QString(key + u'=' + oneLine)), content.lineBreak));
    } else {
        const auto [k, lastFilled] = FindKey(content, s, key);
        if (k >= 0) {
            IniLine& line = content.lines[std::size_t(k)];
            line = ParseLine(EncodeGbk(QString(line.name + u'=' + oneLine)), line.lineBreak);
        } else {
            IniLine& after = content.lines[std::size_t(lastFilled)];
            if (after.lineBreak.isEmpty())
                after.lineBreak = content.lineBreak;
            content.lines.insert(content.lines.begin() + lastFilled + 1,
                                 ParseLine(EncodeGbk(QString(key + u'=' + oneLine)), content.lineBreak));
        }
    }

    const QByteArray data = Serialize(content);
    if (data == original && QFileInfo::exists(fileName_))
        return; // nothing changes: the file stays as it is
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw failed();
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

} // namespace qelvano
