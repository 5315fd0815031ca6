/*
 * Tests the goods export file reader on byte arrays given to ReadGoodsBytes and on files given to
 * ReadGoodsFile. Each reading carries an outcome (Rejected, Accepted or Unreadable), the records
 * read so far and an optional error. The helpers turn each record's present fields into rows of
 * text and join them, so a whole expected table compares in one assertion. FileRules covers which
 * files count as exports and how lines are found. SplittingRules covers cutting one line on the
 * separator declared in the marker line. The last tests read a real fixture and check files
 * refused by access, size or line count.
 */
#include "goods/GoodsFileReader.h"
#include "platform/Gbk.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

using namespace qelvano;
using Outcome = GoodsFileReading::Outcome;

namespace {

// GBK bytes of UTF-8 source text; raw bytes are spliced in with "\x.." escapes in `raw`.
QByteArray Gbk(const char* utf8)
{
    // Only UTF-8 text goes through EncodeGbk. Bytes that must stay raw, such as invalid GBK, are
    // appended to the result directly.
    return EncodeGbk(QString::fromUtf8(utf8));
}

QByteArray Utf16(const char* utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

const QByteArray kHeader = Gbk("{商品编码}[分隔符]\"~~\"\n// 每行格式 :\n// 编码~~名称~~简码\n");

// The present fields of each record.
using Rows = std::vector<std::vector<QString>>;

// A line with N fields must fill the first N fields and leave the rest absent. The EXPECT flags
// any present field that follows an absent one.
Rows PresentFields(const std::vector<GoodsRecord>& records)
{
    Rows rows;
    for (const GoodsRecord& record : records) {
        auto& row = rows.emplace_back();
        bool leading = true;
        for (const auto& field : record.fields) {
            if (field) {
                EXPECT_TRUE(leading) << "present fields must form a leading run";
                row.push_back(*field);
            } else {
                leading = false;
            }
        }
    }
    return rows;
}

QStringList Texts(std::initializer_list<const char*> utf8)
{
    QStringList list;
    for (const char* s : utf8)
        list << QString::fromUtf8(s);
    return list;
}

Rows Expect(std::initializer_list<std::initializer_list<const char*>> rows)
{
    Rows out;
    for (auto row : rows) {
        QStringList texts = Texts(row);
        out.emplace_back(texts.begin(), texts.end());
    }
    return out;
}

// Fields are joined with " | " and records with newlines, so a failed comparison prints as a
// readable table.
QString Joined(const Rows& rows)
{
    QStringList lines;
    for (const auto& row : rows)
        lines << QStringList(row.begin(), row.end()).join(QStringLiteral(" | "));
    return lines.join(QStringLiteral("\n"));
}

} // namespace

// Which files are goods export files, and how their lines become goods.
TEST(GoodsFileReader, FileRules)
{
    // Seventeen fields is the most a line may hold; sixteen checks that fewer is fine.
    const QByteArray seventeen = "1~~2~~3~~4~~5~~6~~7~~8~~9~~10~~11~~12~~13~~14~~15~~16~~17";
    const QByteArray sixteen = "1~~2~~3~~4~~5~~6~~7~~8~~9~~10~~11~~12~~13~~14~~15~~16";
    struct Case {
        const char* name;
        QByteArray bytes;
        Outcome outcome;
        Rows records;
        const char* errorContains = nullptr; // for an accepted file that stopped early
    };
    // Blank lines count in line numbers. In "eighteen fields", the lines are header 1–3, "1~~A" on
    // 4, a blank on 5 and the long line on 6, hence "第 6 行". In "two quoted parts joined", the
    // quoted "~" and "|" join into the separator "~|". Ctrl+Z ends the file mid-line, so the C
    // after it is dropped. With 20000 tildes and a "~~" separator, the line has 10001 fields and
    // is refused.
    const Case cases[] = {
        {"empty file", "", Outcome::Rejected, {}},
        {"only blank lines", QByteArray(" \n\t\r\n\0\n", 7), Outcome::Rejected, {}},
        {"first content line lacks the marker", Gbk("商品编码 \"~~\"\nA\nB\nC~~D\n"), Outcome::Rejected, {}},
        {"marker on the second content line", Gbk("\"~~\"\n{商品编码}\"~~\"\nA\nB~~C\n"), Outcome::Rejected, {}},
        {"marker without quotes", Gbk("{商品编码}[分隔符]~~\nA\nB\nC~~D\n"), Outcome::Rejected, {}},
        {"marker with empty quotes", Gbk("{商品编码}[分隔符]\"\"\nA\nB\nC~~D\n"), Outcome::Rejected, {}},
        {"UTF-8 file", QString::fromUtf8("{商品编码}\"~~\"\nA\nB\n1~~钢笔\n").toUtf8(), Outcome::Rejected, {}},
        {"UTF-16 file", Utf16("\uFEFF{商品编码}\"~~\"\r\nA\r\nB\r\n1~~钢笔\r\n"), Outcome::Rejected, {}},
        {"binary noise", QByteArray("\x7F\x45\x4C\x46\x02\x01\x01\x00\x00\x00\n\"~\"\n", 15), Outcome::Rejected, {}},
        {"marker line only", Gbk("{商品编码}\"~~\""), Outcome::Accepted, {}},
        {"three content lines", kHeader, Outcome::Accepted, {}},
        {"marker inside the line", Gbk("导出 {商品编码} 分隔符为 \"~~\"\nA\nB\n1~~钢笔\n"), Outcome::Accepted,
         Expect({{"1", "钢笔"}})},
        {"two quoted parts joined", Gbk("{商品编码}\"~\" 与 \"|\"\nA\nB\n1~|钢笔~|GB\n"), Outcome::Accepted,
         Expect({{"1", "钢笔", "GB"}})},
        {"quote left open on the marker line", Gbk("{商品编码}\"#\nA\nB\n1#钢笔\n"), Outcome::Accepted,
         Expect({{"1", "钢笔"}})},
        {"multi-byte separator", Gbk("{商品编码}\"，\"\nA\nB\n1，钢笔，GB\n"), Outcome::Accepted,
         Expect({{"1", "钢笔", "GB"}})},
        {"blank lines anywhere", Gbk("\n \t\n{商品编码}\"~~\"\n\nA\n   \nB\n\n1~~钢笔\n\t\n2~~铅笔\n\n \n"), Outcome::Accepted,
         Expect({{"1", "钢笔"}, {"2", "铅笔"}})},
        {"control bytes make a line blank", kHeader + QByteArray("\x01\x00\x1F \n", 5) + "1~~A\n", Outcome::Accepted,
         Expect({{"1", "A"}})},
        {"CR LF line ends", Gbk("{商品编码}\"~~\"\r\nA\r\nB\r\n1~~钢笔\r\n2~~铅笔\r\n"), Outcome::Accepted,
         Expect({{"1", "钢笔"}, {"2", "铅笔"}})},
        {"lone CR dropped, line goes on", kHeader + "1~~A\rB\r~~C\n", Outcome::Accepted, Expect({{"1", "AB", "C"}})},
        {"CR CR LF", kHeader + "1~~A\r\r\n2\n", Outcome::Accepted, Expect({{"1", "A"}, {"2"}})},
        {"Ctrl+Z ends the file", kHeader + "1~~A\n2~~B\x1A" "C\n3~~D\n", Outcome::Accepted, Expect({{"1", "A"}, {"2", "B"}})},
        {"Ctrl+Z before the marker line", "\x1A" + kHeader + "1~~A\n", Outcome::Rejected, {}},
        {"lines untrimmed", kHeader + Gbk(" 1 ~~ 钢笔\t\n"), Outcome::Accepted, Expect({{" 1 ", " 钢笔\t"}})},
        {"seventeen fields", kHeader + seventeen + "\n", Outcome::Accepted,
         Expect({{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17"}})},
        {"sixteen fields", kHeader + sixteen + "\n", Outcome::Accepted,
         Expect({{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}})},
        {"eighteen fields stop the reading at that line",
         kHeader + "1~~A\n\n" + seventeen + "~~18\n2~~B\n", Outcome::Accepted, Expect({{"1", "A"}}),
         "第 6 行的字段多于 17 个"},
        {"a line of thousands of separators", kHeader + QByteArray(20000, '~') + "\n", Outcome::Accepted, {},
         "第 4 行的字段多于 17 个"},
        {"invalid GBK stops the reading at that line", kHeader + "1~~A\n2~~\x81\x30\n3~~C\n", Outcome::Accepted,
         Expect({{"1", "A"}}), "第 5 行含有不是 GBK 编码的文字"},
        {"GBK character cut off at the line end", kHeader + "1~~\xB8\n", Outcome::Accepted, {},
         "第 4 行含有不是 GBK 编码的文字"},
        {"GBK lead byte before a blank", kHeader + "1~~\xB8 \n", Outcome::Accepted, {}, "第 4 行含有不是 GBK 编码的文字"},
        {"GBK in the header lines is not read", Gbk("{商品编码}\"~~\"\n") + "\xFF\xFF\n\x81\n1~~A\n", Outcome::Accepted,
         Expect({{"1", "A"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GoodsFileReading reading = ReadGoodsBytes(c.bytes);
        // A rejected file always carries the fixed format message. An accepted file either names
        // the line where reading stopped or has no error at all.
        EXPECT_EQ(int(reading.outcome), int(c.outcome));
        EXPECT_EQ(Joined(PresentFields(reading.records)), Joined(c.records));
        if (c.outcome == Outcome::Rejected) {
            EXPECT_EQ(reading.error, GoodsFileFormatMessage());
        } else if (c.errorContains) {
            ASSERT_TRUE(reading.error.has_value());
            EXPECT_TRUE(reading.error->contains(QString::fromUtf8(c.errorContains))) << reading.error->toStdString();
        } else {
            EXPECT_FALSE(reading.error.has_value()) << reading.error.value_or(QString()).toStdString();
        }
    }
}

// How one goods line is cut into fields.
TEST(GoodsFileReader, SplittingRules)
{
    struct Case {
        const char* name;
        QByteArray separator;
        QByteArray line;
        Rows fields;
    };
    const Case cases[] = {
        {"plain fields", "~~", "1~~钢笔~~GB", Expect({{"1", "钢笔", "GB"}})},
        {"no separator: only BM", "~~", "钢笔", Expect({{"钢笔"}})},
        {"only the separator: two empty fields", "~~", "~~", Expect({{"", ""}})},
        {"empty fields between separators", "~~", "1~~~~~~4", Expect({{"1", "", "", "4"}})},
        {"first match from the left wins", "~~", "1~~~2", Expect({{"1", "~2"}})},
        {"quoted value holds the separator", "~~", "1~~\"A~~B\"~~C", Expect({{"1", "A~~B", "C"}})},
        {"quote inside a quoted value stays", "~~", "1~~\"A\"B\"~~C", Expect({{"1", "A\"B", "C"}})},
        {"empty quoted value", "~~", "\"\"~~C", Expect({{"", "C"}})},
        {"closing quote of the last field stays", "~~", "1~~\"A\"", Expect({{"1", "A\""}})},
        {"quote in an unquoted value starts quoting", "~~", "1~~A\"B~~C\"~~D", Expect({{"1", "AB~~C", "D"}})},
        {"quote never closed", "~~", "1~~\"A~~B", Expect({{"1", "A~~B"}})},
        {"single-byte separator", ",", "1,\"A,B\",C", Expect({{"1", "A,B", "C"}})},
        // 亊 is 81 7E in GBK: its trail byte is "~", which must not start a separator.
        {"trail byte equal to the separator's first byte", "~~", "1~~亊~~X", Expect({{"1", "亊", "X"}})},
        {"trail byte equal to a one-byte separator", "~", "1~订书机亊~X", Expect({{"1", "订书机亊", "X"}})},
        {"trail byte equal to the separator inside quotes", "~~", "1~~\"亊\"~~X", Expect({{"1", "亊", "X"}})},
        // 亅 is 81 7C in GBK: its trail byte is "|".
        {"trail byte equal to a bar separator", "|", "1|亅|X", Expect({{"1", "亅", "X"}})},
        {"multi-byte GBK separator", "，", "1，钢笔，GB", Expect({{"1", "钢笔", "GB"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case wraps its line in a full file: the marker with the case's separator, two
        // header lines, then the line. Everything is GBK, so the trail-byte cases test real GBK
        // bytes.
        const QByteArray bytes = Gbk("{商品编码}\"") + Gbk(c.separator.constData()) + "\"\nA\nB\n" + Gbk(c.line.constData()) + "\n";
        const GoodsFileReading reading = ReadGoodsBytes(bytes);
        ASSERT_EQ(int(reading.outcome), int(Outcome::Accepted));
        EXPECT_FALSE(reading.error.has_value()) << reading.error.value_or(QString()).toStdString();
        EXPECT_EQ(Joined(PresentFields(reading.records)), Joined(c.fields));
    }
}

TEST(GoodsFileReader, ReadsAnExportFile)
{
    // The fixture holds a name containing the separator "~~" and a name ending in 亊. It also holds
    // a service whose GGXH is absent while SPSM is present.
    const GoodsFileReading reading = ReadGoodsFile(QStringLiteral(QELVANO_FIXTURES_DIR "/goods/goods-export.txt"));
    ASSERT_EQ(int(reading.outcome), int(Outcome::Accepted));
    EXPECT_FALSE(reading.error.has_value());
    ASSERT_EQ(reading.records.size(), 4u);
    const GoodsRecord& pen = reading.records[0];
    EXPECT_EQ(pen.text(GoodsRecord::MC), QStringLiteral("钢笔"));
    EXPECT_EQ(pen.text(GoodsRecord::GGXH), QStringLiteral("英雄 616"));
    EXPECT_EQ(pen.text(GoodsRecord::SSFLBM), QStringLiteral("1060201070000000000"));
    EXPECT_TRUE(pen.present(GoodsRecord::SYZCLX));
    EXPECT_EQ(pen.text(GoodsRecord::BMBBH), QStringLiteral("33.0"));
    EXPECT_EQ(reading.records[1].text(GoodsRecord::MC), QStringLiteral("A4 复印纸~~70g"));
    EXPECT_EQ(reading.records[2].text(GoodsRecord::MC), QStringLiteral("订书机 亊"));
    EXPECT_EQ(reading.records[2].text(GoodsRecord::JM), QStringLiteral("DSJ"));
    const GoodsRecord& service = reading.records[3];
    EXPECT_EQ(service.text(GoodsRecord::SL), QStringLiteral("0.06"));
    EXPECT_TRUE(service.present(GoodsRecord::SPSM));
    EXPECT_FALSE(service.present(GoodsRecord::GGXH));
}

TEST(GoodsFileReader, FilesThatCannotBeRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The missing file's name is not plain ASCII, and the error must quote it.
    const QString missing = dir.filePath(QStringLiteral("没有.txt"));
    GoodsFileReading reading = ReadGoodsFile(missing);
    EXPECT_EQ(int(reading.outcome), int(Outcome::Unreadable));
    ASSERT_TRUE(reading.error.has_value());
    EXPECT_TRUE(reading.error->contains(missing)) << reading.error->toStdString();

    // A folder exists but cannot be read as a file, so it is Unreadable as well.
    reading = ReadGoodsFile(dir.path());
    EXPECT_EQ(int(reading.outcome), int(Outcome::Unreadable)) << "a folder";
    EXPECT_TRUE(reading.error.has_value());

    // Refused from its size alone, before anything is read.
    QFile huge(dir.filePath(QStringLiteral("huge.txt")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(kHeader);
    // Only the header is written; resize pads the file to one byte over kMaxGoodsFileBytes, so the
    // refusal rests on size alone.
    ASSERT_TRUE(huge.resize(kMaxGoodsFileBytes + 1));
    huge.close();
    reading = ReadGoodsFile(huge.fileName());
    EXPECT_EQ(int(reading.outcome), int(Outcome::Unreadable));
    ASSERT_TRUE(reading.error.has_value());
    EXPECT_TRUE(reading.error->contains(QStringLiteral("太大")));

    // A small file of very many short goods lines would still claim a lot of memory.
    QByteArray manyLines = kHeader;
    // The loop runs kMaxGoodsLines + 1 times, one goods line over the limit. The whole reading is
    // refused, and no records are kept.
    for (qsizetype i = 0; i <= kMaxGoodsLines; ++i)
        manyLines += "1\n";
    reading = ReadGoodsBytes(manyLines);
    EXPECT_EQ(int(reading.outcome), int(Outcome::Unreadable));
    EXPECT_TRUE(reading.records.empty());

    QByteArray mostLines = kHeader;
    // Exactly kMaxGoodsLines goods lines, each followed by a blank line, are accepted. Blank lines
    // do not count toward the limit.
    for (qsizetype i = 0; i < kMaxGoodsLines; ++i)
        mostLines += "1\n\n";
    reading = ReadGoodsBytes(mostLines);
    EXPECT_EQ(int(reading.outcome), int(Outcome::Accepted));
    EXPECT_EQ(qsizetype(reading.records.size()), kMaxGoodsLines);
}
