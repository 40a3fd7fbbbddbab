// The 22 parameters as a host lists, shows and converts them, and the control
// value-changed message the controller receives from the editor's XY pad.
#include "e2e_support.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// The table test compares the whole flags value with one of these three, so an extra flag fails it
// just as a missing one does.
constexpr int32 kAutomate = ParameterInfo::kCanAutomate;
constexpr int32 kList = ParameterInfo::kCanAutomate | ParameterInfo::kIsList;
constexpr int32 kReadOnly = ParameterInfo::kIsReadOnly;

// Each test gets its own plug-in instance through SetUp, so a value set in one test, such as LFO
// Sync, cannot change the texts another test expects.
class ParameterTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        instance = e2e::makeInstance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use instance
        // and controller without checking them again.
        ASSERT_TRUE(instance);
        controller = instance->controller();
    }

    // The text can depend on the controller's state as well as on the value passed in: id 10 reads
    // differently with id 13 on or off, so tests that compare its text set 13 first.
    std::string text(ParamID id, ParamValue value) { return instance->valueText(id, value); }

    // Builds the message by hand: four bytes of tag, then four bytes of float, both in native byte
    // order. A smaller size cuts off the end of the float; size must not exceed the 8 bytes of
    // payload.
    void sendControlValue(int32 tag, float value, uint32 size = 8)
    {
        auto message = instance->createMessage("BinaryMessage");
        ASSERT_TRUE(message);
        uint8_t payload[8];
        std::memcpy(payload, &tag, 4);
        std::memcpy(payload + 4, &value, 4);
        message->getAttributes()->setBinary("CQMControl value changed", payload, size);
        // Expected even for unmapped tags and short payloads, so a test has to look at the
        // parameter and the host's calls to tell whether the value was taken.
        EXPECT_EQ(instance->controllerConnection()->notify(message), kResultOk);
    }

    std::unique_ptr<offlinehost::PluginInstance> instance;
    IEditController* controller = nullptr;
};

} // namespace

TEST_F(ParameterTest, TheHostSeesTheControllersTable)
{
    struct Expected
    {
        ParamID id;
        const char* title;
        const char* units;
        int32 stepCount;
        int32 flags;
        double defaultValue;
    };
    // The order matters, because the loop compares by index; the ids skip from 17 to 19. A step
    // count is one less than the number of choices: 12 for the 13 filter types, 2 for the three
    // routings. Defaults such as 0.415 are widened from float, since the double 0.415 is a
    // slightly different number and the comparison is exact.
    constexpr Expected table[] = {
        // The declared defaults are the processor's built-in start.
        {0, "Frequency 1", "", 0, kAutomate, double(0.415f)},
        {1, "Resonance 1", "", 0, kAutomate, double(0.2f)},
        {2, "Type 1", "", 12, kList, 0.0},
        {3, "LFO Amount 1", "%", 0, kAutomate, 0.5},
        {4, "Env Amount 1", "%", 0, kAutomate, 0.5},
        {5, "Frequency 2", "", 0, kAutomate, 0.5},
        {6, "Resonance 2", "", 0, kAutomate, double(0.1f)},
        {7, "Type 2", "", 12, kList, 0.0},
        {8, "LFO Amount 2", "%", 0, kAutomate, 0.5},
        {9, "Env Amount 2", "%", 0, kAutomate, 0.5},
        {10, "LFO Rate", "", 0, kAutomate, 0.0},
        {11, "LFO Phase", "deg", 0, kAutomate, 0.0},
        {12, "LFO Shape", "", 11, kList, 0.0},
        {13, "LFO Sync", "", 1, kAutomate, 1.0},
        {14, "Envelope Attack", "", 0, kAutomate, 0.0},
        {15, "Envelope Decay", "", 0, kAutomate, 0.0},
        {16, "Saturation", "", 0, kAutomate, 0.0},
        {17, "Routing", "", 2, kList, 0.0},
        {19, "In L", "", 0, kReadOnly, 0.0},
        {20, "In R", "", 0, kReadOnly, 0.0},
        {21, "Out L", "", 0, kReadOnly, 0.0},
        {22, "Out R", "", 0, kReadOnly, 0.0},
    };
    const auto parameters = instance->parameters();
    // Has to stop the test on a mismatch: the loop indexes table with the controller's count and
    // could run past its end.
    ASSERT_EQ(parameters.size(), std::size(table));
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const Expected& e = table[i];
        SCOPED_TRACE(e.title);
        EXPECT_EQ(parameters[i].id, e.id);
        EXPECT_EQ(parameters[i].title, e.title);
        EXPECT_EQ(parameters[i].shortTitle, "");
        EXPECT_EQ(parameters[i].units, e.units);
        EXPECT_EQ(parameters[i].stepCount, e.stepCount);
        EXPECT_EQ(parameters[i].flags, e.flags);
        EXPECT_EQ(parameters[i].defaultValue, e.defaultValue);
        EXPECT_EQ(parameters[i].unitId, kRootUnitId);
    }
}

// Reads the values the controller holds now, where the table test reads the defaults it declares.
// The read-only ids 19 to 22 are left out.
TEST_F(ParameterTest, NewInstanceShowsTheProcessorsBuiltInStart)
{
    // The host hands the processor's state to the controller when it creates them.
    struct Expected
    {
        ParamID id;
        double value;
    };
    constexpr Expected start[] = {
        {0, double(0.415f)}, {1, double(0.2f)}, {2, 0.0},  {3, 0.5},  {4, 0.5},  {5, 0.5},
        {6, double(0.1f)},   {7, 0.0},          {8, 0.5},  {9, 0.5},  {10, 0.0}, {11, 0.0},
        {12, 0.0},           {13, 1.0},         {14, 0.0}, {15, 0.0}, {16, 0.0}, {17, 0.0},
    };
    for (const Expected& e : start)
        EXPECT_EQ(instance->parameterValue(e.id), e.value) << e.id;
}

TEST_F(ParameterTest, DisplayTexts)
{
    // Id 13 starts at 1.0, which makes id 10 show note values; the id 10 cases below need it off.
    controller->setParamNormalized(13, 0.0); // LFO Rate in hertz
    struct Case
    {
        ParamID id;
        double value;
        const char* text;
    };
    // The frequency scale has 2 kHz in the middle, neither the linear midpoint of 20 Hz to 20 kHz
    // (10010) nor the geometric one (about 632). Amounts are bipolar: 0.25 gives 200 * 0.25 - 100
    // = -50. In a list the fraction picks an entry counted from zero: half of the 12 type steps is
    // entry 6, "2 pole notch". Id 13 at exactly 0.5 is still off.
    constexpr Case cases[] = {
        {0, 0.5, "2.00k"},      {0, 0.0, "20.0"},         {0, 1.0, "20.0k"},
        {5, 0.25, "216"},       {10, 0.0, "0.01"},        {10, 0.5, "50.0"},
        {10, 1.0, "100"},       {3, 0.5, "+000"},         {3, 0.25, "-050"},
        {3, 0.0, "-100"},       {9, 1.0, "+100"},         {1, 1.0, "100"},
        {11, 1.0, "360"},       {14, 0.0, "000"},         {15, 0.5, "050"},
        {2, 0.04, "2 pole LP"}, {2, 0.5, "2 pole notch"}, {7, 1.0, "-bypassed-"},
        {12, 0.7, "pattern 1"}, {12, 0.0, "sine"},        {13, 0.6, "On"},
        {13, 0.5, "Off"},       {16, 0.25, "0.2500"},     {17, 0.0, "Series"},
        {17, 0.5, "Parallel"},  {17, 1.0, "Stereo"},      {21, 0.125, "0.1250"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.value));
        EXPECT_EQ(text(c.id, c.value), c.text);
    }
}

// Entry i of n sits at i / (n - 1) and its name has to convert back to exactly that fraction.
// Among the 12 shapes "square" is entry 4, hence 4/11, so the order of the names is part of the
// expectation.
TEST_F(ParameterTest, EveryListEntryShowsItsNameAndReadsBack)
{
    const std::vector<std::string> types = {"2 pole LP", "3 pole LP", "4 pole LP",    "2 pole HP",
                                            "4 pole HP", "4 pole BP", "2 pole notch", "LP20",
                                            "HP20",      "914 BP",    "'pod LP",      "VCA",
                                            "-bypassed-"};
    const std::vector<std::string> shapes = {"sine",      "triangle",  "ramp up",   "ramp down",
                                             "square",    "33% pulse", "25% pulse", "spike",
                                             "pattern 1", "pattern 2", "pattern 3", "pattern 4"};
    const std::vector<std::string> routings = {"Series", "Parallel", "Stereo"};
    const std::pair<ParamID, const std::vector<std::string>*> lists[] = {
        {2, &types}, {7, &types}, {12, &shapes}, {17, &routings}};
    for (const auto& [id, names] : lists)
    {
        // A double, so that i / steps is no integer division, which would give 0 for all entries
        // but the last.
        const double steps = double(names->size() - 1);
        for (size_t i = 0; i < names->size(); ++i)
        {
            SCOPED_TRACE(std::to_string(id) + ": " + (*names)[i]);
            EXPECT_EQ(text(id, i / steps), (*names)[i]);
            // Starts outside the normalised range, so a conversion that reports success without
            // writing a value fails the comparison.
            ParamValue value = -1.0;
            ASSERT_TRUE(instance->valueFromText(id, (*names)[i], value));
            EXPECT_EQ(value, i / steps);
        }
    }
}

TEST_F(ParameterTest, LfoSyncSwitchesTheRateBetweenHertzAndNoteValues)
{
    controller->setParamNormalized(13, 0.6);
    // With sync on, the entry is the value times 18 cut to a whole number: 0.45 * 18 = 8.1 gives
    // entry 8 of the labels below, a quarter note.
    EXPECT_EQ(text(10, 0.45), "1/4  ");
    EXPECT_EQ(text(10, 1.0), "2/1  ");
    EXPECT_EQ(text(10, 0.0), "1/32 ");
    EXPECT_EQ(text(10, 0.5), "1/2 T");
    // Each note value over its whole eighteenth of the range, the last at 1.0 only.
    constexpr const char* labels[] = {"1/32 ", "1/16T", "1/16 ", "1/8 T", "1/16.", "1/8  ", "1/4 T",
                                      "1/8. ", "1/4  ", "1/2 T", "1/4. ", "1/2  ", "1/1 T", "1/2. ",
                                      "1/1  ", "2/1 T", "1/1. ", "2/1  ", "2/1  "};
    for (int index = 0; index < 18; ++index)
    {
        SCOPED_TRACE(index);
        // Samples just inside both ends of the range, because rounding could put the boundary
        // itself on either side. Index 8 is tried at 0.445 and at about 0.4994.
        EXPECT_EQ(text(10, (index + 0.01) / 18.0), labels[index]);
        EXPECT_EQ(text(10, (index + 0.99) / 18.0), labels[index]);
    }
    EXPECT_EQ(text(10, 1.0), labels[18]);
    // With sync on, the plain value of id 10 is the normalised value itself, in both directions.
    EXPECT_EQ(controller->normalizedParamToPlain(10, 0.3), 0.3);
    EXPECT_EQ(controller->plainParamToNormalized(10, 0.3), 0.3);

    controller->setParamNormalized(13, 0.5); // not above 0.5: hertz again
    EXPECT_EQ(text(10, 0.5), "50.0");
    // Linear with the single-precision constants 99.99 and 0.01 widened to double.
    EXPECT_EQ(controller->normalizedParamToPlain(10, 0.5), 0.5 * double(99.99f) + double(0.01f));
}

// Both ends of the scale are compared exactly, so 20 Hz and 20 kHz convert to 0 and 1 without
// drift; values in between carry rounding and get a tolerance. Id 5 uses the same scale as id 0.
TEST_F(ParameterTest, ConversionsOfTheFrequencyScale)
{
    EXPECT_NEAR(controller->normalizedParamToPlain(0, 0.5), 2000.0, 2000.0 * 1e-6);
    EXPECT_NEAR(controller->normalizedParamToPlain(0, 0.25), 216.2, 0.1);
    EXPECT_EQ(controller->normalizedParamToPlain(0, 0.0), 20.0);
    EXPECT_EQ(controller->normalizedParamToPlain(0, 1.0), 20000.0);
    EXPECT_EQ(controller->plainParamToNormalized(0, 20.0), 0.0);
    EXPECT_EQ(controller->plainParamToNormalized(0, 20000.0), 1.0);
    EXPECT_NEAR(controller->plainParamToNormalized(5, 2000.0), 0.5, 1e-6);
    EXPECT_EQ(controller->normalizedParamToPlain(1, 0.5), 50.0);
    EXPECT_EQ(controller->normalizedParamToPlain(3, 0.25), -50.0);
}

// These five ids refuse typed text, even a plain number, and leave the caller's value as it was.
// Ids 7 and 16 accept it: "LP20" is entry 7 of 12 steps, hence 7/12.
TEST_F(ParameterTest, TypedValuesAreRefusedByTheOwnClasses)
{
    for (ParamID id : {0u, 1u, 3u, 10u, 11u})
    {
        SCOPED_TRACE(id);
        ParamValue value = 0.123;
        EXPECT_FALSE(instance->valueFromText(id, "440", value));
        EXPECT_EQ(value, 0.123);
    }
    ParamValue value = 0.0;
    ASSERT_TRUE(instance->valueFromText(7, "LP20", value));
    EXPECT_EQ(value, 7.0 / 12.0);
    ASSERT_TRUE(instance->valueFromText(16, "5", value));
    EXPECT_EQ(value, 1.0); // back from text, clamped like every value
}

TEST_F(ParameterTest, AnyDoubleGivesABoundedTextAndANormalisedValue)
{
    const double values[] = {-1e300,
                             1e300,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -0.5,
                             2.0};
    for (const auto& parameter : instance->parameters())
    {
        for (double value : values)
        {
            SCOPED_TRACE(parameter.title + " at " + std::to_string(value));
            String128 buffer;
            // Filled with a non-zero unit so that a missing terminator shows: the count below
            // would run on past 12, up to the 128 units of the buffer.
            for (char16& unit : buffer)
                unit = 'x';
            ASSERT_EQ(controller->getParamStringByValue(parameter.id, value, buffer), kResultOk);
            size_t length = 0;
            while (length < 128 && buffer[length])
                ++length;
            EXPECT_GT(length, 0u);
            // Twelve is the length of the longest list name, "2 pole notch".
            EXPECT_LE(length, 12u);
            const double plain = controller->normalizedParamToPlain(parameter.id, value);
            EXPECT_TRUE(std::isfinite(plain));
            // Here the same extreme number is taken as a plain value, so both directions of the
            // conversion see it.
            const double back = controller->plainParamToNormalized(parameter.id, value);
            // NaN fails both comparisons, so this rejects it along with values out of range.
            EXPECT_TRUE(back >= 0.0 && back <= 1.0);
            controller->setParamNormalized(parameter.id, value);
            const double stored = controller->getParamNormalized(parameter.id);
            EXPECT_TRUE(stored >= 0.0 && stored <= 1.0);
        }
    }
    EXPECT_EQ(text(2, -0.5), "2 pole LP");
    EXPECT_EQ(text(0, std::numeric_limits<double>::quiet_NaN()), "20.0");
}

TEST_F(ParameterTest, TextThatIsNoValueOfOursIsRefusedWithoutAThrow)
{
    // UTF-16 as a host may hand it over: a lone surrogate (which the SDK's text
    // conversion throws on), one after a number, and a letter outside ASCII.
    const char16 loneSurrogate[] = {0xD800, 0};
    // A parser that stops after the number would accept this as 0.5.
    const char16 numberAndSurrogate[] = {'0', '.', '5', 0xDC00, 0};
    const char16 accented[] = {0x00E9, 0};
    for (const auto& parameter : instance->parameters())
    {
        for (const char16* text : {loneSurrogate, numberAndSurrogate, accented})
        {
            SCOPED_TRACE(parameter.title + " with unit " + std::to_string(text[0]));
            // The zero fill supplies the terminator, which the loop does not copy; the longest
            // text has four units and fits.
            TChar copy[8] = {};
            for (int i = 0; text[i]; ++i)
                copy[i] = text[i];
            ParamValue value = 0.123;
            EXPECT_EQ(controller->getParamValueByString(parameter.id, copy, value), kResultFalse);
            EXPECT_EQ(value, 0.123);
        }
    }
}

TEST_F(ParameterTest, ControlValueMessageMovesTheMappedParameterAndTellsTheHost)
{
    // Drops the calls recorded so far, so that the single call expected below belongs to this
    // message.
    instance->componentHandler().clearCalls();
    // 0.25 and 0.75 are exact in float, so the comparisons after widening to double can be exact
    // too.
    sendControlValue(27, 0.25f);
    EXPECT_EQ(instance->parameterValue(1), 0.25);
    auto calls = instance->componentHandler().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, offlinehost::EditCall::kPerformEdit);
    EXPECT_EQ(calls[0].id, 1u);
    EXPECT_EQ(calls[0].value, 0.25);

    struct Case
    {
        int32 tag;
        ParamID id;
    };
    // Together with tag 27 above, these reach the frequency and resonance of both filters.
    constexpr Case mapped[] = {{26, 0}, {29, 5}, {30, 6}};
    for (const Case& c : mapped)
    {
        SCOPED_TRACE(c.tag);
        sendControlValue(c.tag, 0.75f);
        EXPECT_EQ(instance->parameterValue(c.id), 0.75);
    }

    // Unmapped tags, short payloads: accepted, nothing changes, the host hears nothing.
    instance->componentHandler().clearCalls();
    // Still 0.25 from the first message; the 0.5 and 0.9 sent next differ from it, so a value
    // wrongly taken would show.
    const double before = instance->parameterValue(1);
    for (int32 tag : {28, 31, 34, 0, -1})
        sendControlValue(tag, 0.5f);
    sendControlValue(27, 0.9f, 7);
    EXPECT_EQ(instance->parameterValue(1), before);
    EXPECT_TRUE(instance->componentHandler().calls().empty());

    // Values from outside are clamped before they reach the parameter and the host.
    sendControlValue(29, std::numeric_limits<float>::quiet_NaN());
    // Ids 5 and 6 both stood at 0.75, so NaN becoming 0 and 7 becoming 1 are visible changes.
    sendControlValue(30, 7.0f);
    EXPECT_EQ(instance->parameterValue(5), 0.0);
    EXPECT_EQ(instance->parameterValue(6), 1.0);
    calls = instance->componentHandler().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].value, 0.0);
    EXPECT_EQ(calls[1].value, 1.0);
}

TEST_F(ParameterTest, NoMidiControllerIsMappedAndOnlyTheViewEditorIsMade)
{
    // Asks the controller for the interface: it has to be offered even though it assigns nothing.
    FUnknownPtr<IMidiMapping> mapping(controller);
    ASSERT_TRUE(mapping);
    // The first and last MIDI channel; kPitchBend lies beyond the 128 ordinary controller numbers.
    for (int16 channel : {0, 15})
        for (CtrlNumber number : {CtrlNumber(0), CtrlNumber(7), CtrlNumber(kPitchBend)})
        {
            ParamID id = 12345;
            EXPECT_EQ(mapping->getMidiControllerAssignment(0, channel, number, id), kResultFalse);
            EXPECT_EQ(id, 12345u);
        }
    FUnknownPtr<IUnitInfo> units(controller);
    EXPECT_TRUE(units);
    EXPECT_TRUE(instance->createView("editor"));
    // The view name is matched with its case.
    EXPECT_FALSE(instance->createView("Editor"));
}
