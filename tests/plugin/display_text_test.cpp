// Display texts of the own parameter classes: the formats hosts show, and what
// happens with values no host should send (out of range, huge, NaN).
#include "plugin/VeltraneParameters.h"

#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Checks the text formatters directly first, then the parameter classes that clamp a value before
// they format it. Parameter texts go through textOf, which fills the UTF-16 buffer with a non-zero
// pattern, calls toString, looks for the terminator and narrows the result for comparison. The
// last two tests cover the index behind the tempo-synced rate texts and the class names that the
// logarithmic parameters answer to.
std::string narrow(const String128 text)
{
    // One byte more than the 128 units of a String128, so a terminator fits behind a full text.
    char ascii[129] = {};
    UString(const_cast<char16*>(text), 128).toAscii(ascii, sizeof(ascii));
    return ascii;
}

template <typename Parameter> std::string textOf(const Parameter& parameter, ParamValue value)
{
    String128 text;
    for (char16& unit : text)
        unit = 0x7777; // a terminator must be written, not found
    parameter.toString(value, text);
    size_t length = 0;
    // The bound is tested before the unit is read. A text without a terminator ends the loop at
    // 128, which the check below reports.
    while (length < 128 && text[length])
        ++length;
    EXPECT_LT(length, 128u);
    return narrow(text);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(DisplayText, FrequencyFormatFollowsTheRoundedValue)
{
    struct Case
    {
        double hz;
        const char* text;
    };
    // The value rounded to whole hertz picks the format, but the unrounded value is printed. 9.4
    // rounds to 9 and gets two decimals, while 9.5 rounds to 10 and gets one. 9999.4 stays below
    // 10000, so it keeps two decimals and reads 10.00k; 9999.6 reaches it and reads 10.0k.
    constexpr Case cases[] = {
        {20.0, "20.0"},    {9.4, "9.40"},      {9.5, "9.5"},      {99.4, "99.4"},
        {99.5, "100"},     {440.0, "440"},     {999.4, "999"},    {999.6, "1.00k"},
        {2000.0, "2.00k"}, {9999.4, "10.00k"}, {9999.6, "10.0k"}, {20000.0, "20.0k"},
        {0.01, "0.01"},    {50.0, "50.0"},     {100.0, "100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hz);
        char text[32];
        formatFrequency(c.hz, text, sizeof(text));
        EXPECT_STREQ(text, c.text);
    }
}

TEST(DisplayText, RangeAndDepthFormats)
{
    char text[32];
    formatRange(0.0, text, sizeof(text));
    EXPECT_STREQ(text, "000");
    formatRange(360.0, text, sizeof(text));
    EXPECT_STREQ(text, "360");
    // The sign belongs to the value before rounding, so -0.3 keeps its minus although its digits
    // are all zero.
    formatDepth(-0.3, text, sizeof(text));
    EXPECT_STREQ(text, "-000");
    formatDepth(0.0, text, sizeof(text));
    EXPECT_STREQ(text, "+000");
    formatDepth(-50.0, text, sizeof(text));
    EXPECT_STREQ(text, "-050");
}

TEST(DisplayText, FormattingNeverWritesPastItsBuffer)
{
    for (double value : {1e308, -1e308, kInf, -kInf, kNaN})
    {
        SCOPED_TRACE(value);
        // The formatters are told 6 of the 8 bytes, so text[6] still holds its 'x' unless
        // something wrote past the limit. Printed in full, 1e308 would need over 300 digits.
        char text[8];
        std::memset(text, 'x', sizeof(text));
        formatFrequency(value, text, 6);
        EXPECT_LT(std::strlen(text), 6u);
        EXPECT_EQ(text[6], 'x');
        formatRange(value, text, 6);
        EXPECT_LT(std::strlen(text), 6u);
        formatDepth(value, text, 6);
        EXPECT_LT(std::strlen(text), 6u);
    }
}

TEST(DisplayText, ParametersClampWhatTheyAreAskedAbout)
{
    const VeltraneFrequencyParameter frequency(STR16("Frequency 1"), 0);
    VeltraneLFORateParameter rate(STR16("LFO Rate"), 10);
    const VeltraneDepthParameter depth(STR16("LFO Amount 1"), 3);
    const VeltraneRangeParameter range(STR16("LFO Phase"), 11, STR16("deg"), 0.0, 360.0, 0.0, 0,
                                       ParameterInfo::kCanAutomate, kRootUnitId);

    // Values above 1 give the top of the range and values below 0 the bottom. NaN also ends at the
    // bottom, so a text never shows it.
    EXPECT_EQ(textOf(frequency, 1e300), "20.0k");
    EXPECT_EQ(textOf(frequency, -1e300), "20.0");
    EXPECT_EQ(textOf(frequency, kNaN), "20.0");
    EXPECT_EQ(textOf(rate, kInf), "100");
    EXPECT_EQ(textOf(depth, -5.0), "-100");
    EXPECT_EQ(textOf(depth, kNaN), "-100");
    EXPECT_EQ(textOf(range, 1e300), "360");
    // In sync mode the same parameter shows note divisions instead of hertz. The texts are padded
    // with spaces to five characters, and those spaces are part of what is expected.
    rate.setSync(true);
    EXPECT_EQ(textOf(rate, 7.0), "2/1  ");
    EXPECT_EQ(textOf(rate, -7.0), "1/32 ");
    EXPECT_EQ(textOf(rate, kNaN), "1/32 ");
}

TEST(DisplayText, SyncDivisionIndexIsTruncatedAndClamped)
{
    struct Case
    {
        double value;
        int32 index;
    };
    // The cases fit value * 18 with the fraction cut off: 0.45 gives 8.1 and so 8, 0.999 gives
    // 17.98 and so 17. Index 18, the last, is reached at 1.0 and above.
    constexpr Case cases[] = {{0.0, 0},    {0.45, 8}, {0.5, 9},  {0.96, 17},
                              {0.999, 17}, {1.0, 18}, {-3.0, 0}, {3.0, 18}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(syncDivisionIndex(c.value), c.index);
    }
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(syncDivisionIndex(kNaN), 0);
}

TEST(DisplayText, FrequencyParametersAreLogScaleParameters)
{
    const VeltraneFrequencyParameter frequency(STR16("Frequency 1"), 0);
    const VeltraneLFORateParameter rate(STR16("LFO Rate"), 10);
    for (const Parameter* parameter :
         {static_cast<const Parameter*>(&frequency), static_cast<const Parameter*>(&rate)})
    {
        // The class name is the literal text with <T> in it, whatever type the template is used
        // with.
        EXPECT_TRUE(parameter->isTypeOf("LogScaleParameter<T>"));
        EXPECT_TRUE(parameter->isTypeOf("Parameter"));
        EXPECT_TRUE(parameter->isTypeOf("FObject"));
        // With false as second argument the base classes are not asked, so just the object's own
        // class name would match.
        EXPECT_FALSE(parameter->isTypeOf("Parameter", false));
        // A new parameter stands at the middle of its range although its declared default is 0;
        // the two are separate values.
        EXPECT_EQ(parameter->getNormalized(), 0.5);
        EXPECT_EQ(parameter->getInfo().defaultNormalizedValue, 0.0);
    }
}
