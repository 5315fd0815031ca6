#include "platform/Gbk.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qelvano;

TEST(Gbk, EncodesWhatGbkHoldsAndQuestionMarksTheRest)
{
    struct Case { const char16_t* text; QByteArray bytes; };
    const Case cases[] = {
        {u"", QByteArray()},
        {u"abc 123", "abc 123"},
        {u"张三", "\xD5\xC5\xC8\xFD"},
        {u"a中b", "a\xD6\xD0" "b"},
        {u"€", "\x80"},
        {u"·〇", "\xA1\xA4\xA9\x96"},
        {u"\x1A", "\x1A"},                       // the control character itself stays
        {u"x😀y", "x?y"},                         // outside the basic plane: one "?"
        {u"\U00020000", "?"},                    // CJK extension B is not in GBK
        {u"ก", "?"},                             // Thai
        {u"a\xD800" "b", "a?b"},                 // a lone surrogate
        {u"\xDC00", "?"},
        {u"税\xD83D", "\xCB\xB0?"},              // a cut-off pair at the end
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(EncodeGbk(text), c.bytes) << text.toStdString();
        EXPECT_EQ(GbkLength(text), c.bytes.size());
    }
}

TEST(Gbk, LargeTextWithUnmappableCharactersStaysAligned)
{
    QString text;
    QByteArray expected;
    for (int i = 0; i < 20000; ++i) {
        text += QString::fromUtf16(u"商品😀\x1A;");
        expected += QByteArray("\xC9\xCC\xC6\xB7?\x1A;");
    }
    EXPECT_EQ(EncodeGbk(text), expected);
}

TEST(Gbk, DecodesGbkAndReplacesInvalidBytes)
{
    EXPECT_EQ(DecodeGbk("\xD5\xC5\xC8\xFD"), QString::fromUtf16(u"张三"));
    EXPECT_EQ(DecodeGbk("a\x80" "b"), QString::fromUtf16(u"a€b"));
    EXPECT_EQ(DecodeGbk(EncodeGbk(QString::fromUtf16(u"购方名称：北京（测试）有限公司"))),
              QString::fromUtf16(u"购方名称：北京（测试）有限公司"));
    EXPECT_EQ(DecodeGbk("a\x81"), QString::fromUtf16(u"a\uFFFD")) << "a character cut off at the end";
    EXPECT_EQ(DecodeGbk("\x81\x30" "x"), QString::fromUtf16(u"\uFFFD0x"));
    EXPECT_EQ(DecodeGbk("\xD5\xC5\xC8"), QString::fromUtf16(u"张\uFFFD"));
}
