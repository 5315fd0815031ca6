/*
 * Checks how VersionNumber::Parse reads dotted versions and how compare orders them, and that
 * IsNewerVersion reports an update only when both texts parse and the first is greater.
 */
#include "support/QtPrinters.h"
#include "update/VersionNumber.h"

#include <gtest/gtest.h>

namespace {

using qelvano::IsNewerVersion;
using qelvano::VersionNumber;

TEST(VersionNumber, ComparesPartByPartAsWholeNumbers)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int expected;
    };
    // compare must return exactly -1, 0 or 1, because the loop checks this value and its negation.
    // Parts are compared as whole numbers of any size: 18446744073709551617 is still greater than
    // 18446744073709551616, even though neither fits in 64 bits.
    const Case cases[] = {
        {u"1.3.1.0", u"1.3.1.0", 0},
        {u"1.3.2.0", u"1.3.1.9", 1},
        {u"1.10", u"1.9", 1},           // not compared as text
        {u"1.3", u"1.3.0.0", 0},        // missing parts are 0
        {u"1.3.0.1", u"1.3", 1},
        {u"01.003", u"1.3", 0},         // leading zeros do not count
        {u"2", u"1.99.99.99", 1},
        {u" 1.3.1.0 ", u"1.3.1.0", 0},  // blanks around the text
        {u"1.3.1.18446744073709551617", u"1.3.1.18446744073709551616", 1}, // beyond 64 bits
        {u"0.9", u"1.0", -1},
    };
    for (const auto& c : cases) {
        const auto a = VersionNumber::Parse(QString::fromUtf16(c.a));
        const auto b = VersionNumber::Parse(QString::fromUtf16(c.b));
        // Stops the case before dereferencing a version that failed to parse.
        ASSERT_TRUE(a && b) << QString::fromUtf16(c.a).toStdString();
        EXPECT_EQ(a->compare(*b), c.expected) << QString::fromUtf16(c.a).toStdString() << " vs "
                                              << QString::fromUtf16(c.b).toStdString();
        // Swapping the two operands must flip the sign, which checks that the ordering is
        // antisymmetric.
        EXPECT_EQ(b->compare(*a), -c.expected);
    }
}

TEST(VersionNumber, RejectsWhatIsNotADottedVersion)
{
    // Refused inputs include a sign, empty parts, a letter prefix or suffix, a comma and a
    // full-width digit, so only ASCII digits and dots are accepted.
    for (const char16_t* text : {u"", u"  ", u"-1", u"1..2", u".1", u"1.", u"v1.3", u"1.3 beta", u"1,3", u"１.3", u"1.3a"})
        EXPECT_FALSE(VersionNumber::Parse(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
}

TEST(VersionNumber, OnlyAValidNewerVersionIsNewer)
{
    EXPECT_TRUE(IsNewerVersion(u"1.3.2.0", u"1.3.1.0"));
    EXPECT_FALSE(IsNewerVersion(u"1.3.1.0", u"1.3.1.0"));
    EXPECT_FALSE(IsNewerVersion(u"1.3.0.9", u"1.3.1.0"));
    // An installed version that is empty or does not parse never counts as older.
    EXPECT_FALSE(IsNewerVersion(u"9.9", u""));   // the program's own version is unknown
    EXPECT_FALSE(IsNewerVersion(u"9.9", u"-1")); // reading it failed
    EXPECT_FALSE(IsNewerVersion(u"new", u"1.3.1.0"));
}

} // namespace
