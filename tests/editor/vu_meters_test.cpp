// The level meters: which segments a level lights, how the history ring advances with the
// meters' own timer, and where each history column is drawn (read back from the pixels).
#include "../vstgui/support.h"

#include "editor/CVeltraneVUMeters.h"

using namespace vstgui_test;

namespace
{

class MetersTest : public testing::Test
{
  protected:
    void SetUp() override { X11::RunLoop::init(&loop); }
    void TearDown() override
    {
        meters->forget();
        X11::RunLoop::exit();
    }
    void tick() { meters->notify(meters->getTimer(), kMsgTimer); }
    int litSegments(int32 meter, int32 column) const
    {
        int lit = 0;
        for (int32 row = 0; row < CVeltraneVUMeters::kSegments; ++row)
            lit += meters->isLit(meter, column, row) ? 1 : 0;
        return lit;
    }
    // The alpha of grid cell (c, r) of a drawing of the meters at (0, 0): 50 lit, 20 unlit.
    static uint32_t cellAlpha(Canvas& canvas, int c, int r)
    {
        return canvas.pixel(4 + 7 * c + 2, 4 + 7 * r + 2) >> 24;
    }

    TestRunLoop loop;
    CVeltraneVUMeters* meters{new CVeltraneVUMeters(CRect(0, 0, 427, 136))};
};

} // namespace

TEST_F(MetersTest, ALevelLightsFloorOfNineTimesItsSegmentsFromTheBottomRow)
{
    constexpr struct
    {
        float level;
        int lit;
    } kCases[] = {{0.5f, 4}, {1.f, 9}, {0.999f, 8}, {0.1f, 0},     {0.f, 0},
                  {-1.f, 0}, {2.f, 9}, {0.75f, 6},  {1.f / 9.f, 1}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.level);
        meters->setLevels(c.level, 0.f, 0.f, 0.f);
        tick();
        const int32 column = meters->getCurrentColumn();
        EXPECT_EQ(litSegments(0, column), c.lit);
        // The lit rows are the last ones: row 8 lights first.
        for (int32 row = 0; row < CVeltraneVUMeters::kSegments; ++row)
            EXPECT_EQ(meters->isLit(0, column, row), row >= 9 - c.lit) << "row " << row;
        EXPECT_EQ(litSegments(1, column), 0);
    }
}

TEST_F(MetersTest, TheTimerRunsAt75MsAndEachTickWritesTheNextColumnOfTheRing)
{
    EXPECT_TRUE(meters->getTimer()->isRunning());
    EXPECT_EQ(meters->getTimer()->getFireTime(), 75);
    ASSERT_EQ(loop.timers.size(), 1u);
    meters->setLevels(1.f, 1.f, 1.f, 1.f);
    loop.fireTimers(); // through the run loop, as the host drives it
    EXPECT_EQ(meters->getCurrentColumn(), 2);
    EXPECT_EQ(litSegments(3, 2), 9);
    for (int i = 1; i < 30; ++i)
        tick();
    EXPECT_EQ(meters->getCurrentColumn(), 1); // 30 ticks wrote every column once
    for (int32 column = 0; column < CVeltraneVUMeters::kColumns; ++column)
        EXPECT_EQ(litSegments(0, column), 9) << column;
    meters->setLevels(0.f, 0.f, 0.f, 0.f);
    tick(); // the 31st overwrites the first tick's column
    EXPECT_EQ(meters->getCurrentColumn(), 2);
    EXPECT_EQ(litSegments(0, 2), 0);
    // Other senders are answered and ignored.
    EXPECT_EQ(meters->notify(nullptr, kMsgTimer), kMessageNotified);
    EXPECT_EQ(meters->getCurrentColumn(), 2);
}

TEST_F(MetersTest, ADrawBeforeTheFirstTickShowsEveryCellUnlit)
{
    Canvas canvas(427, 136);
    CCairoDrawContext context(canvas.surface);
    meters->draw(&context);
    context.flush();
    for (int c : {0, 29, 30, 59})
        for (int r : {0, 8, 9, 10, 18})
            EXPECT_EQ(cellAlpha(canvas, c, r), 20u) << c << "," << r;
    EXPECT_EQ(canvas.pixel(1, 1) >> 24, 0u); // the inset stays clear
    EXPECT_FALSE(meters->isDirty());
}

TEST_F(MetersTest, NewestColumnsMeetInTheMiddleAndBarsGrowAwayFromTheSeparator)
{
    // Five ticks: column 5 is the newest and lights only segment row 8 of each meter.
    meters->setLevels(0.f, 0.f, 0.f, 0.f);
    for (int i = 0; i < 3; ++i)
        tick();
    meters->setLevels(0.12f, 0.12f, 0.12f, 0.12f);
    tick(); // column 5
    ASSERT_EQ(meters->getCurrentColumn(), 5);
    EXPECT_TRUE(meters->isDirty());
    Canvas canvas(427, 136);
    CCairoDrawContext context(canvas.surface);
    meters->draw(&context);
    context.flush();
    // Grid columns 29 (In L's newest) and 30 (In R's newest) show history column 5; its
    // row 8 is next to the separator in the input half and at grid row 10 in the output.
    for (int c : {29, 30})
    {
        EXPECT_EQ(cellAlpha(canvas, c, 8), 50u) << c;
        EXPECT_EQ(cellAlpha(canvas, c, 7), 20u) << c;
        EXPECT_EQ(cellAlpha(canvas, c, 9), 20u) << c; // the separator is never lit
        EXPECT_EQ(cellAlpha(canvas, c, 10), 50u) << c;
        EXPECT_EQ(cellAlpha(canvas, c, 11), 20u) << c;
    }
    // Grid columns 0 and 59 show the oldest column, 6, never written.
    for (int c : {0, 28, 31, 59})
    {
        EXPECT_EQ(cellAlpha(canvas, c, 8), 20u) << c;
        EXPECT_EQ(cellAlpha(canvas, c, 10), 20u) << c;
    }
}
