#include "output/InvoiceDocument.h"
#include "platform/Gbk.h"
#include "output/SalesListBuilder.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <array>
#include <map>

using namespace qelvano;
using namespace qelvano::testing;
using namespace Qt::StringLiterals;

namespace {

const QString kNullMessage = u"Could not convert variant of type (Null) into type (String)"_s;

// The line elements of every written goods line in file order, as an XML reader reads
// them back: name and text.
std::vector<std::vector<std::pair<QString, QString>>> ReadGoodsLines(const QByteArray& document)
{
    std::vector<std::vector<std::pair<QString, QString>>> lines;
    QXmlStreamReader reader(DecodeGbk(document));
    bool inSph = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.name() == u"Sph") {
            inSph = true;
            lines.emplace_back();
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"Sph") {
            inSph = false;
        } else if (token == QXmlStreamReader::StartElement && inSph) {
            const QString name = reader.name().toString();
            lines.back().emplace_back(name, reader.readElementText());
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return lines;
}

// The line elements of every written goods line, by name.
std::vector<std::map<QString, QString>> GoodsLines(const QByteArray& document)
{
    std::vector<std::map<QString, QString>> lines;
    for (const auto& elements : ReadGoodsLines(document))
        lines.emplace_back(elements.begin(), elements.end());
    return lines;
}

InvoiceBuildResult Build(const SalesList& list)
{
    return BuildInvoiceDocument(list);
}

} // namespace

TEST(InvoiceDocument, WorkedExampleGivesExactlyTheExpectedBytes)
{
    const InvoiceBuildResult result = Build(WorkedExample());
    ASSERT_TRUE(result.document.has_value());
    QFile expected(QStringLiteral(QELVANO_FIXTURES_DIR "/output/worked-example.xml"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(*result.document, expected.readAll());
}

TEST(InvoiceDocument, LineValuesFollowTheTaxFlagAndTheFieldTexts)
{
    struct Case {
        const char* what;
        bool includesTax;
        LineFields changes;
        std::vector<std::pair<const char*, const char*>> expected;
    };
    const FieldValue null;
    const Case cases[] = {
        {"tax included", true, {}, {{"Sl", "10"}, {"Dj", "10"}, {"Je", "100"}, {"Slv", "0.13"}, {"Xh", "1"}}},
        {"tax excluded", false, {}, {{"Sl", "10"}, {"Dj", "11.3"}, {"Je", "113"}, {"Slv", "0.13"}}},
        {"18 digits", true, {{Amount, 100.0}}, {{"Je", "88.4955752212389381"}}},
        {"quantity without price", true, {{UnitPrice, null}}, {{"Sl", ""}, {"Dj", ""}, {"Je", "100"}}},
        {"price without quantity", true, {{Quantity, QString()}}, {{"Sl", ""}, {"Dj", ""}, {"Je", "100"}}},
        {"quantity text unchanged", false, {{Quantity, u"2.50"_s}}, {{"Sl", "2.50"}, {"Dj", "11.3"}}},
        {"quantity not a number", false, {{Quantity, u"abc"_s}}, {{"Sl", "abc"}}},
        {"price with trailing zero", false, {{UnitPrice, u"11.30"_s}}, {{"Dj", "11.3"}}},
        {"rate zero", true, {{TaxRate, u"0"_s}}, {{"Je", "113"}, {"Slv", "0"}}},
        {"short code padded", true, {{TaxClassCode, u"1010101"_s}}, {{"Spbm", "1010101000000000000"}}},
        {"19-digit code", true, {{TaxClassCode, u"1010101020000000000"_s}}, {{"Spbm", "1010101020000000000"}}},
        {"long code cut", true, {{TaxClassCode, u"101010102000000000012"_s}}, {{"Spbm", "1010101020000000000"}}},
        {"code trimmed", true, {{TaxClassCode, u" \t1010101 "_s}}, {{"Spbm", "1010101000000000000"}}},
        {"empty code is zeros", true, {{TaxClassCode, QString()}}, {{"Spbm", "0000000000000000000"}}},
        {"constants and own code", true, {{OwnCode, u"A-7"_s}, {PolicyFlag, u"是"_s}, {DeductionAmount, 5.0}},
         {{"Qyspbm", "A-7"}, {"Syyhzcbz", "0"}, {"Kce", "0"}, {"Lslbz", ""}, {"Yhzcsm", ""}}},
    };
    for (const Case& c : cases) {
        const InvoiceBuildResult result = Build(MakeSalesList({With(DeskLine(), c.changes)}, c.includesTax));
        ASSERT_TRUE(result.document.has_value()) << c.what;
        const auto lines = GoodsLines(*result.document);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        for (const auto& [name, text] : c.expected)
            EXPECT_EQ(lines[0].at(QString::fromLatin1(name)), QString::fromUtf8(text)) << c.what << ": " << name;
    }
}

TEST(InvoiceDocument, LineElementsComeInTheirFixedOrder)
{
    const InvoiceBuildResult result = Build(WorkedExample());
    ASSERT_TRUE(result.document.has_value());
    QStringList names;
    const auto lines = ReadGoodsLines(*result.document);
    ASSERT_EQ(lines.size(), 1u);
    for (const auto& [name, text] : lines[0])
        names << name;
    EXPECT_EQ(names.join(u' '), u"Xh Spmc Ggxh Jldw Sl Dj Je Slv Spbm Qyspbm Syyhzcbz Kce Lslbz Yhzcsm"_s);
}

TEST(InvoiceDocument, FailuresCarryTheirMessageAndTheFirstOneWins)
{
    using Kind = InvoiceBuildFailure::Kind;
    struct Case {
        const char* what;
        bool includesTax;
        std::vector<LineFields> lines;
        Kind kind;
        QString message;
    };
    const FieldValue null;
    const LineFields desk = DeskLine();
    const Case cases[] = {
        {"rate missing", true, {With(desk, {{TaxRate, null}})}, Kind::BadValue, kNullMessage},
        {"rate missing, tax excluded", false, {With(desk, {{TaxRate, null}})}, Kind::BadValue, kNullMessage},
        {"rate not a number, untrimmed", true, {With(desk, {{TaxRate, u" 13% "_s}})}, Kind::BadValue,
         u"' 13% ' is not a valid floating point value"_s},
        {"rate empty text", true, {With(desk, {{TaxRate, QString()}})}, Kind::BadValue,
         u"'' is not a valid floating point value"_s},
        {"amount missing", true, {With(desk, {{Amount, null}})}, Kind::BadValue, kNullMessage},
        {"price not a number", false, {With(desk, {{UnitPrice, u"11,3"_s}})}, Kind::BadValue,
         u"'11,3' is not a valid floating point value"_s},
        {"division by zero", true, {With(desk, {{TaxRate, u"-1"_s}, {UnitPrice, null}})}, Kind::BadValue,
         u"Floating point division by zero"_s},
        {"zero by zero", true, {With(desk, {{TaxRate, u"-1"_s}, {UnitPrice, null}, {Amount, 0.0}})}, Kind::BadValue,
         u"Invalid floating point operation"_s},
        {"price divided first", true, {With(desk, {{TaxRate, u"-1"_s}, {UnitPrice, u"0"_s}})}, Kind::BadValue,
         u"Invalid floating point operation"_s},
        {"code missing", true, {With(desk, {{TaxClassCode, null}})}, Kind::MissingClassCode,
         u"开票清单的第 1 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s},
        {"rate before code", true, {With(desk, {{TaxClassCode, null}, {TaxRate, u"x"_s}})}, Kind::BadValue,
         u"'x' is not a valid floating point value"_s},
        {"rate before price and amount", true, {With(desk, {{TaxRate, null}, {UnitPrice, u"y"_s}, {Amount, null}})},
         Kind::BadValue, kNullMessage},
        {"price before amount", true, {With(desk, {{UnitPrice, u"y"_s}, {Amount, null}})}, Kind::BadValue,
         u"'y' is not a valid floating point value"_s},
        {"earlier line first", true, {With(desk, {{TaxClassCode, null}}), With(desk, {{TaxRate, null}})},
         Kind::MissingClassCode, u"开票清单的第 1 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s},
        {"second line named", true, {desk, With(desk, {{TaxClassCode, null}})}, Kind::MissingClassCode,
         u"开票清单的第 2 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s},
        {"position counts skipped leading lines", true, {{}, {}, desk, With(desk, {{TaxClassCode, null}})},
         Kind::MissingClassCode, u"开票清单的第 4 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s},
    };
    for (const Case& c : cases) {
        const InvoiceBuildResult result = Build(MakeSalesList(c.lines, c.includesTax));
        EXPECT_FALSE(result.document.has_value()) << c.what;
        ASSERT_TRUE(result.failure.has_value()) << c.what;
        EXPECT_EQ(result.failure->kind, c.kind) << c.what;
        EXPECT_EQ(result.failure->message, c.message) << c.what;
    }
}

TEST(InvoiceDocument, PolicyColumnsAreWrittenWhenTheHeaderAsks)
{
    struct Case {
        const char* what;
        bool includesTax;
        LineFields changes;
        // Syyhzcbz, Lslbz, Yhzcsm, Kce
        std::array<const char*, 4> expected;
    };
    const FieldValue null;
    const Case cases[] = {
        {"nothing filled in", true, {}, {"0", "", "", "0"}},
        {"flag 1, tax-exempt, note", true, {{PolicyFlag, u"1"_s}, {ZeroRateMark, u"1"_s}, {PolicyNote, u"免税"_s}},
         {"1", "1", "免税", "0"}},
        {"flag as a number cell", true, {{PolicyFlag, 1.0}}, {"1", "", "", "0"}},
        {"是 and 否 as 1 and 0", true, {{PolicyFlag, u" 是"_s}}, {"1", "", "", "0"}},
        {"否", true, {{PolicyFlag, u"否"_s}, {ZeroRateMark, u" 3 "_s}}, {"0", "3", "", "0"}},
        {"export zero rate", true, {{ZeroRateMark, u"0"_s}}, {"0", "0", "", "0"}},
        {"note kept as typed", true, {{PolicyNote, u" 简易征收 & 5% "_s}}, {"0", "", " 简易征收 & 5% ", "0"}},
        // The deduction is taken from the amount with tax: written as typed, not divided by 1 + rate.
        {"deduction, tax included", true, {{DeductionAmount, 50.0}}, {"0", "", "", "50"}},
        {"deduction, tax excluded", false, {{DeductionAmount, 50.0}}, {"0", "", "", "50"}},
        {"deduction rounded to cents", true, {{DeductionAmount, 12.345}}, {"0", "", "", "12.35"}},
        {"empty deduction", true, {{DeductionAmount, null}}, {"0", "", "", "0"}},
    };
    for (const Case& c : cases) {
        SalesList list = MakeSalesList({With(DeskLine(), c.changes)}, c.includesTax);
        list.Header.WritePolicyColumns = true;
        const InvoiceBuildResult result = Build(list);
        ASSERT_TRUE(result.document.has_value()) << c.what;
        const auto lines = GoodsLines(*result.document);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        const char* names[] = {"Syyhzcbz", "Lslbz", "Yhzcsm", "Kce"};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(lines[0].at(QString::fromLatin1(names[k])), QString::fromUtf8(c.expected[std::size_t(k)]))
                << c.what << ": " << names[k];
        // The other elements are those of a file without policy columns.
        list.Header.WritePolicyColumns = false;
        auto without = GoodsLines(*Build(list).document);
        for (const char* name : names)
            without[0].erase(QString::fromLatin1(name));
        for (const auto& [name, text] : without[0])
            EXPECT_EQ(lines[0].at(name), text) << c.what << ": " << name.toStdString();
    }
}

TEST(InvoiceDocument, WithoutThePolicyChoiceTheFileIsTodaysToTheByte)
{
    SalesList list = WorkedExample();
    list.SetValue(0, PolicyFlag, u"1"_s);
    list.SetValue(0, ZeroRateMark, u"1"_s);
    list.SetValue(0, PolicyNote, u"免税"_s);
    list.SetValue(0, DeductionAmount, 5.0);
    QFile expected(QStringLiteral(QELVANO_FIXTURES_DIR "/output/worked-example.xml"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(*Build(list).document, expected.readAll());
}

TEST(InvoiceDocument, APolicyValueOutsideItsSetStopsTheBuild)
{
    struct Case {
        LineFields changes;
        int column;
        QString message;
    };
    const Case cases[] = {
        {{{PolicyFlag, u"Y"_s}}, PolicyFlag, u"是否使用优惠政策“Y”应为0（不使用）或1（使用）"_s},
        {{{PolicyFlag, 2.0}}, PolicyFlag, u"是否使用优惠政策“2”应为0（不使用）或1（使用）"_s},
        {{{ZeroRateMark, u"免税"_s}}, ZeroRateMark,
         u"零税率标识“免税”应为空，或0（出口零税率）、1（免税）、2（不征税）、3（普通零税率）之一"_s},
        {{{ZeroRateMark, u"12"_s}}, ZeroRateMark,
         u"零税率标识“12”应为空，或0（出口零税率）、1（免税）、2（不征税）、3（普通零税率）之一"_s},
    };
    for (const Case& c : cases) {
        SalesList list = MakeSalesList({DeskLine(), With(DeskLine(), c.changes)});
        list.Header.WritePolicyColumns = true;
        const InvoiceBuildResult result = Build(list);
        ASSERT_TRUE(result.failure.has_value()) << c.message.toStdString();
        EXPECT_FALSE(result.document.has_value());
        EXPECT_EQ(result.failure->kind, InvoiceBuildFailure::Kind::BadValue);
        EXPECT_EQ(result.failure->line, 1);
        EXPECT_EQ(result.failure->column, c.column);
        EXPECT_EQ(result.failure->message, c.message);
        EXPECT_TRUE(ExplainedFailureText(*result.failure).startsWith(u"开票清单第 2 行的【"_s + ColumnCaption(c.column)))
            << ExplainedFailureText(*result.failure).toStdString();
        // Not written, not read.
        list.Header.WritePolicyColumns = false;
        EXPECT_TRUE(Build(list).document.has_value());
    }
}

TEST(InvoiceDocument, InvalidValuesThatAreNeverReadDoNotFail)
{
    const FieldValue null;
    const std::vector<LineFields> lists[] = {
        {With(DeskLine(), {{Quantity, null}, {UnitPrice, u"abc"_s}})}, // price not read without quantity
        {With(DeskLine(), {{TaxRate, u"-1"_s}})},                      // no division with tax excluded
        {DeskLine(), {}, With(DeskLine(), {{TaxClassCode, null}})},    // after the end of the goods lines
    };
    for (const auto& lines : lists)
        EXPECT_TRUE(Build(MakeSalesList(lines, false)).document.has_value());
}

TEST(InvoiceDocument, GoodsLinesRunFromTheFirstNamedLineToTheNextUnnamedOne)
{
    const LineFields desk = DeskLine();
    const LineFields chair = With(desk, {{GoodsName, u"椅子"_s}});
    const LineFields blankName = With(desk, {{GoodsName, u" \t "_s}});
    struct Case {
        const char* what;
        std::vector<LineFields> lines;
        std::vector<QString> names; // Spmc of the written lines; Xh counts them from 1
    };
    const Case cases[] = {
        {"three lines", {desk, chair, desk}, {u"办公桌"_s, u"椅子"_s, u"办公桌"_s}},
        {"leading null lines skipped", {{}, {}, desk, chair}, {u"办公桌"_s, u"椅子"_s}},
        {"unnamed line ends the list", {desk, blankName, chair}, {u"办公桌"_s}},
        {"leading blank and null lines", {blankName, {}, chair, {}, desk}, {u"椅子"_s}},
        {"no named line", {{}, blankName}, {}},
        {"empty list", {}, {}},
    };
    for (const Case& c : cases) {
        const SalesList list = MakeSalesList(c.lines);
        const InvoiceBuildResult result = Build(list);
        ASSERT_TRUE(result.document.has_value()) << c.what;
        const auto lines = GoodsLines(*result.document);
        ASSERT_EQ(lines.size(), c.names.size()) << c.what;
        EXPECT_EQ(result.writtenLines, int(c.names.size())) << c.what;
        EXPECT_EQ(HasNamedLine(list), !c.names.empty()) << c.what;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].at(u"Spmc"_s), c.names[k]) << c.what;
            EXPECT_EQ(lines[k].at(u"Xh"_s), QString::number(k + 1)) << c.what;
        }
    }
}

TEST(InvoiceDocument, HeaderFieldsAreWrittenAsTypedInTheirOrder)
{
    SalesList list = MakeSalesList({});
    list.Header = {u" 甲公司 "_s, u"91110000X"_s, u"北京 010-1"_s, u"工行 6222"_s, u"王"_s, u"李"_s, u"33.0"_s, 4};
    const InvoiceBuildResult result = Build(list);
    ASSERT_TRUE(result.document.has_value());
    const QByteArray bytes = *result.document;
    EXPECT_TRUE(bytes.contains(EncodeGbk(u"        <Djh>1</Djh>\r\n"
                                         "        <Gfmc> 甲公司 </Gfmc>\r\n"
                                         "        <Gfsh>91110000X</Gfsh>\r\n"
                                         "        <Gfyhzh>工行 6222</Gfyhzh>\r\n"
                                         "        <Gfdzdh>北京 010-1</Gfdzdh>\r\n"
                                         "        <Bz></Bz>\r\n"
                                         "        <Fhr>王</Fhr>\r\n"
                                         "        <Skr>李</Skr>\r\n"
                                         "        <Spbmbbh>33.0</Spbmbbh>\r\n"
                                         "        <Hsbz>0</Hsbz>\r\n"
                                         "        <Spxx></Spxx>\r\n")));
}

// Text that XML 1.0 or GBK cannot carry never breaks the file: reserved characters are
// escaped, characters outside GBK become "?", control characters become "?" and line
// breaks survive as line breaks.
TEST(InvoiceDocument, AnyTextGivesAWellFormedFile)
{
    struct Case {
        QString name;
        QByteArray written; // the bytes between <Spmc> and </Spmc>
        QString readBack;   // what an XML reader returns for it
    };
    const Case cases[] = {
        {u"A&B<C>D\"'"_s, "A&amp;B&lt;C&gt;D\"'", u"A&B<C>D\"'"_s},
        {u"桌\u0001椅\u001f"_s, EncodeGbk(u"桌?椅?"), u"桌?椅?"_s},
        {u"a\r\nb\rc\nd\te"_s, "a\r\nb\r\nc\r\nd\te", u"a\nb\nc\nd\te"_s},
        {u"Ā😀€"_s, "??\x80", u"??€"_s},
        {u"x"_s + QChar(0xD800) + u"y"_s + QChar(0xFFFE), "x?y?", u"x?y?"_s},
        {u"]]>"_s, "]]&gt;", u"]]>"_s},
    };
    for (const Case& c : cases) {
        SalesList list = MakeSalesList({With(DeskLine(), {{GoodsName, c.name}})});
        list.Header.BuyerName = c.name;
        const InvoiceBuildResult result = Build(list);
        ASSERT_TRUE(result.document.has_value());
        const QByteArray bytes = *result.document;
        EXPECT_TRUE(bytes.contains(QByteArray("<Spmc>" + c.written + "</Spmc>"))) << c.written.toStdString();
        EXPECT_TRUE(bytes.contains(QByteArray("<Gfmc>" + c.written + "</Gfmc>"))) << c.written.toStdString();
        QXmlStreamReader reader(DecodeGbk(bytes));
        QString spmc;
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Spmc")
                spmc = reader.readElementText();
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        EXPECT_EQ(spmc, c.readBack);
    }

    // Every UTF-16 code unit at once.
    QString all;
    for (char16_t u = 1; u != 0; ++u)
        all += QChar(u);
    SalesList list = MakeSalesList({With(DeskLine(), {{GoodsName, all}, {SpecModel, all}})});
    const InvoiceBuildResult result = Build(list);
    ASSERT_TRUE(result.document.has_value());
    QXmlStreamReader reader(DecodeGbk(*result.document));
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

TEST(InvoiceDocument, LongListsKeepEveryNameWholeAcrossTheWritersBlocks)
{
    // Several megabytes of output, Chinese names of varying length (and one character GBK
    // cannot hold), so the writer's blocks end at every kind of place.
    std::vector<LineFields> lines;
    const QString names[] = {u"办公桌"_s, u"A4复印纸 70g"_s, u"中性笔（黑）"_s, u"投影仪安装服务😀"_s};
    for (int i = 0; i < 30000; ++i)
        lines.push_back(With(DeskLine(), {{GoodsName, names[i % 4] + QString::number(i)}}));
    const InvoiceBuildResult built = BuildInvoiceDocument(MakeSalesList(lines));
    ASSERT_TRUE(built.document.has_value());
    ASSERT_GT(built.document->size(), 4 * 1024 * 1024);

    const QString text = DecodeGbk(*built.document);
    EXPECT_FALSE(text.contains(QChar(QChar::ReplacementCharacter)));
    EXPECT_EQ(text.count(u"\r\n"_s), text.count(u'\n'));
    QXmlStreamReader reader(text);
    int line = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"Xh") {
            ASSERT_EQ(reader.readElementText(), QString::number(line + 1)) << "line " << line;
        } else if (reader.name() == u"Spmc") {
            QString expected = names[line % 4] + QString::number(line);
            expected.replace(u"😀"_s, u"?"_s);
            ASSERT_EQ(reader.readElementText(), expected) << "line " << line;
            ++line;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(line, 30000);
}

TEST(InvoiceDocument, InLongListsTheFirstFailingLineWinsWhicheverBlockHasIt)
{
    // Long lists are written in blocks side by side: the failure reported is still the
    // one of the first failing line.
    using Kind = InvoiceBuildFailure::Kind;
    const FieldValue null;
    const struct {
        std::vector<std::pair<int, LineFields>> faults; // line index, its fields
        Kind kind;
        QString message;
    } cases[] = {
        {{{3000, With(DeskLine(), {{TaxClassCode, null}})}, {4500, With(DeskLine(), {{TaxRate, u"x"_s}})}},
         Kind::MissingClassCode, u"开票清单的第 3001 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s},
        {{{4000, With(DeskLine(), {{TaxClassCode, null}})}, {1200, With(DeskLine(), {{TaxRate, u"x"_s}})}},
         Kind::BadValue, u"'x' is not a valid floating point value"_s},
        {{{4999, With(DeskLine(), {{TaxClassCode, null}})}}, Kind::MissingClassCode,
         u"开票清单的第 5000 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s},
    };
    for (const auto& c : cases) {
        std::vector<LineFields> lines(5000, DeskLine());
        for (const auto& [index, fields] : c.faults)
            lines[std::size_t(index)] = fields;
        const InvoiceBuildResult result = BuildInvoiceDocument(MakeSalesList(lines));
        EXPECT_FALSE(result.document.has_value());
        EXPECT_EQ(result.writtenLines, 0);
        ASSERT_TRUE(result.failure.has_value());
        EXPECT_EQ(result.failure->kind, c.kind);
        EXPECT_EQ(result.failure->message, c.message);
    }
}
