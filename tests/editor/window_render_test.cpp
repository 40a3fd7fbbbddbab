// The whole window drawn headless from the bundle's own pictures and fonts, in several
// states: chosen pixels and view positions against the layout table and the pictures. The
// renders are kept as build/tests/editor/renders/<state>.png to be looked at.
#include "editor_fixture.h"

#include "../png_pixel.h"

#include "public.sdk/source/common/memorystream.h"

#include <sys/stat.h>

using namespace editor_test;

namespace
{

class WindowRenderTest : public EditorFixture
{
  protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        setResourceFolder(resourceFolder());
        // The record a state holds starts zeroed while the parameters start at their own
        // values; as a host's restore would, bring the record to the parameters' values first.
        for (ParamID id = 0; id <= kRoutingId; ++id)
            controller->setParamNormalized(id, controller->getParamNormalized(id));
        controller->setParamNormalized(kFrequency1Id, 0.25);
        controller->setParamNormalized(kResonance1Id, 0.5);
        controller->setParamNormalized(kFrequency2Id, 0.75);
        controller->setParamNormalized(kResonance2Id, 0.25);
        controller->setParamNormalized(kType1Id, 5 / 12.0); // band pass
        controller->setParamNormalized(kType2Id, 3 / 12.0); // high pass
        controller->setParamNormalized(kRoutingId, 0.5);
        controller->setParamNormalized(kSaturationId, 0.3);
        controller->setParamNormalized(kLfoShapeId, 5 / 11.0);
        // Handed back as a host restores a session, so that the window opens clean: the
        // name unmarked until an edit.
        MemoryStream state;
        ASSERT_EQ(controller->getState(&state), kResultOk);
        state.seek(0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(controller->setComponentState(&state), kResultOk);
        ASSERT_FALSE(controller->isPresetModified());
        view = openView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->getFrame()->getWidth(), 500); // the bundle's background was found
    }
    void TearDown() override
    {
        closeView(view);
        EditorFixture::TearDown();
    }
    static std::string resourceFolder()
    {
        return std::string(VELTRANE_BUNDLE_PATH) + "/Contents/Resources";
    }
    static std::string picture(const char* name) { return resourceFolder() + "/" + name; }
    // Feeds the meters a few ticks of levels, as the processor's meters would.
    void runMeters(float inL, float inR, float outL, float outR, int ticks)
    {
        controller->setParamNormalized(kMeterInLId, inL);
        controller->setParamNormalized(kMeterInRId, inR);
        controller->setParamNormalized(kMeterOutLId, outL);
        controller->setParamNormalized(kMeterOutRId, outR);
        view->notify(nullptr, kMsgTimer);
        CVeltraneVUMeters* meters = view->getMeters();
        for (int i = 0; i < ticks; ++i)
            meters->notify(meters->getTimer(), kMsgTimer);
    }
    // Draws the whole frame and keeps it as renders/<name>.png.
    void render(const std::string& name)
    {
        CCairoDrawContext context(canvas.surface);
        view->getFrame()->drawRect(&context, CRect(0, 0, 500, 500));
        context.flush();
        const std::string folder = std::string(VELTRANE_RENDER_DIR);
        mkdir(folder.c_str(), 0755);
        cairo_surface_write_to_png(canvas.surface, (folder + "/" + name + ".png").c_str());
    }
    int64_t rgb(int x, int y) { return canvas.pixel(x, y) & 0xffffff; }

    Canvas canvas{500, 500};
    VeltraneEditorView* view{nullptr};
};

} // namespace

TEST_F(WindowRenderTest, DefaultsShowTheBackgroundTheControlsAndTheHandlesWhereTheValuesSay)
{
    runMeters(0.8f, 0.5f, 0.6f, 0.3f, 12);
    render("defaults");
    EXPECT_TRUE(view->getPresetWidget()->isNameClean());
    // Where no view lies, the background picture shows as it is.
    for (const CPoint& p : {CPoint(5, 495), CPoint(20, 240), CPoint(490, 300)})
        EXPECT_EQ(rgb(p.x, p.y), pngPixel(picture("background.png"), p.x, p.y))
            << p.x << "," << p.y;
    // The handles' brown squares at their values' places (clear of the labels).
    CPoint c;
    view->getXYControl()->getHandleCenter(view->getXYControl()->getHandle1(), c);
    EXPECT_DOUBLE_EQ(c.x, 36 + 0.25 * 414 + 6.5);
    EXPECT_DOUBLE_EQ(c.y, 66 + 0.5 * 123 + 6.5);
    EXPECT_EQ(rgb(c.x + 4, c.y - 4), 0x693512);
    view->getXYControl()->getHandleCenter(view->getXYControl()->getHandle2(), c);
    EXPECT_EQ(rgb(c.x + 4, c.y - 4), 0x693512);
    // The slider's handle sits at 0.3 of its travel.
    CRect handle = static_cast<CSlider*>(control(view, kSaturationId))->getHandleRect();
    EXPECT_NEAR(handle.left, 334 + 0.3 * (118 - 9), 1.0);
}

TEST_F(WindowRenderTest, LfoSyncOnShowsTheButtonLit)
{
    controller->setParamNormalized(kLfoSyncId, 1.0);
    render("lfo_sync");
    EXPECT_EQ(rgb(132, 404), pngPixel(picture("switch_sync.png"), 12, 11 + 5));
    controller->setParamNormalized(kLfoSyncId, 0.0);
    render("lfo_free");
    EXPECT_EQ(rgb(132, 404), pngPixel(picture("switch_sync.png"), 12, 5));
}

TEST_F(WindowRenderTest, AModifiedPresetNameIsMarked)
{
    view->getPresetWidget()->setPresetName("Bright");
    render("preset_clean");
    Canvas clean(500, 500);
    cairo_t* cr = cairo_create(clean.surface);
    cairo_set_source_surface(cr, canvas.surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    controller->setParamNormalized(kResonance1Id, 0.6); // modified from here on
    EXPECT_FALSE(view->getPresetWidget()->isNameClean());
    render("preset_modified");
    int differing = 0;
    for (int y = 40; y < 60; ++y)
        for (int x = 162; x < 338; ++x)
            differing += (canvas.pixel(x, y) != clean.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(differing, 10); // the "*" before the name
}

TEST_F(WindowRenderTest, TheSplashScreenShowsItsPictureOverTheWindow)
{
    mouseDown(view->getFrame(), 430, 30);
    render("splash");
    EXPECT_EQ(rgb(250, 200), pngPixel(picture("splash.png"), 250, 200 - 75));
    EXPECT_EQ(rgb(10, 80), pngPixel(picture("splash.png"), 10, 5));
    mouseDown(view->getFrame(), 250, 200);
    render("splash_hidden");
    EXPECT_EQ(rgb(20, 240), pngPixel(picture("background.png"), 20, 240));
}

TEST_F(WindowRenderTest, AnOpenPopupListsEveryFilterTypeInOrange)
{
    mouseDown(view->getFrame(), 180, 300); // Type 1's popup
    render("popup_open");
    // The list covers the rows of all 13 types, the chosen one ("4 pole BP", entry 5) over
    // the closed box and highlighted.
    EXPECT_EQ(rgb(125, 193), 0xf26e17);
    EXPECT_EQ(rgb(125, 449), 0xf26e17);
    EXPECT_EQ(rgb(125, 293), 0xf24b17);
    EXPECT_NE(rgb(125, 453), 0xf26e17);
    mouseUp(view->getFrame(), 180, 300);
}
