/*
 * Checks WithFullStop over a table of messages: text ending in a word, Latin or Chinese, gains an
 * ASCII period, while text that already ends in a period, a full-width 。 or ！, or a closing
 * parenthesis comes back unchanged, as does empty text.
 */
#include "platform/UserInteraction.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qelvano;

TEST(WithFullStop, AddsAFullStopOnlyWhereASentenceIsLeftOpen)
{
    struct Case { const char16_t* text; const char16_t* shown; };
    const Case cases[] = {
        {u"'abc' is not a valid floating point value", u"'abc' is not a valid floating point value."},
        {u"Could not convert variant of type (Null) into type (String)",
         u"Could not convert variant of type (Null) into type (String)"},
        {u"Unable to write to /x/qelvano.ini", u"Unable to write to /x/qelvano.ini."},
        {u"Done.", u"Done."},
        {u"", u""},
        {u"无法打开文件。", u"无法打开文件。"},
        {u"文件格式不正确！", u"文件格式不正确！"},
        {u"数据库已锁定", u"数据库已锁定."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithFullStop(QString::fromUtf16(c.text)), QString::fromUtf16(c.shown));
}
