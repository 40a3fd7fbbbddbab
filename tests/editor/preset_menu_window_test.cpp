// The preset menu in a real X window under Xvfb, with the controller linked in: a click on
// the name whose pointer wanders a pixel, as a hand's click does, opens the menu and leaves
// it open; only a drag onto an entry chooses at the release. Escape closes the open menu
// without a choice; other keys leave it as it is.
#include "host_window_fixture.h"

#include "../png_pixel.h"

#include "vstgui/coptionmenu.h"

#include <X11/keysym.h>

#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <utility>

using namespace editor_test;

namespace
{

// The menu opens at the preset name's top-left corner (162, 40); its rows below the frame
// line are 18 pixels high.
constexpr int kMenuLeft = 162;
constexpr int kFirstRowTop = 41;
constexpr int kRowHeight = 18;
constexpr int rowCentre(int row)
{
    return kFirstRowTop + row * kRowHeight + kRowHeight / 2;
}
// The open menu's highlighted row (its blue) and the name's press point, over row 0.
constexpr int64_t kHighlight = 0x3366cc;
constexpr int kPressX = 240, kPressY = 50;

class PresetMenuWindow : public HostWindowFixture
{
  protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setResourceFolder(kBundleResources);
        // Three presets that set Frequency 1 apart; the instance then holds an edit of its
        // own, which no preset has.
        ASSERT_TRUE(createPresetFolder());
        for (const auto& [name, frequency] : kPresets)
        {
            controller->setParamNormalized(kFrequency1Id, frequency);
            ASSERT_TRUE(controller->savePreset(
                (std::string(getPresetFolderPath()) + "/" + name + ".qmpf").c_str()));
        }
        controller->setParamNormalized(kFrequency1Id, kEdited);
        view = makeView();
        ASSERT_EQ(window->attach(view, plugFrame.get()), kResultOk);
        ASSERT_TRUE(waitFor([&] { return window->pixel(5, 495) == backgroundPixel(); }));
    }
    void TearDown() override
    {
        if (controller && view && window)
            window->detach(view);
        HostWindowFixture::TearDown();
    }

    bool waitFor(const std::function<bool()>& done) { return hostLoop.runUntil(done, 30000); }
    static int64_t backgroundPixel()
    {
        return pngPixel(kBundleResources + "/background.png", 5, 495);
    }
    COptionMenuPopup* openMenu() const
    {
        return dynamic_cast<COptionMenuPopup*>(view->getFrame()->getModalView());
    }
    // Moves the pointer, no button held, onto row and waits until the menu shows it
    // highlighted: every event sent before has then been handled, and the menu is open.
    bool hoverShowsMenuOpen(int row)
    {
        window->move(kMenuLeft + 20, rowCentre(row), 0);
        return waitFor(
            [&]
            { return openMenu() && window->pixel(kMenuLeft + 4, rowCentre(row)) == kHighlight; });
    }

    // A key press sent to the view's window as the server delivers one typed over it: to the
    // window that takes key presses there, else on up to the host's.
    void pressKey(KeySym key, unsigned modifiers = 0) const
    {
        ::Display* connection = window->connection();
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.display = connection;
        event.xkey.window = window->child();
        event.xkey.root = DefaultRootWindow(connection);
        event.xkey.x = kMenuLeft + 20;
        event.xkey.y = rowCentre(1);
        event.xkey.state = modifiers;
        event.xkey.keycode = XKeysymToKeycode(connection, key);
        event.xkey.same_screen = True;
        XSendEvent(connection, window->child(), True, KeyPressMask, &event);
        XSync(connection, False);
    }
    // Whether any client takes key presses in the view's window, so that keys typed over
    // it stop there instead of reaching the host's window.
    bool viewWindowTakesKeys() const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(window->connection(), window->child(), &attributes) &&
               (attributes.all_event_masks & KeyPressMask);
    }

    static constexpr std::pair<const char*, double> kPresets[] = {
        {"Amber", 0.2}, {"Birch", 0.4}, {"Cedar", 0.6}};
    static constexpr double kEdited = 0.9;

    VeltraneEditorView* view{nullptr};
};

} // namespace

TEST_F(PresetMenuWindow, AClickThatWandersLeavesTheMenuOpenAndADragOntoAnEntryChoosesIt)
{
    CQMPresetMenuWidget* widget = view->getPresetWidget();
    ASSERT_NE(widget, nullptr);
    const std::string shownBefore = widget->getPresetName();

    // Clicks whose pointer moves a little while the button is held (the first row lies
    // under it): the menu stays open, nothing is loaded, the edit stays.
    const struct
    {
        const char* name;
        int dx, dy;
    } kWanders[] = {{"none", 0, 0},
                    {"one pixel", 1, 0},
                    {"one pixel down", 0, 1},
                    {"four pixels each way", -4, 4}};
    for (const auto& wander : kWanders)
    {
        SCOPED_TRACE(wander.name);
        window->press(kPressX, kPressY);
        if (wander.dx || wander.dy)
            window->move(kPressX + wander.dx, kPressY + wander.dy, Button1Mask);
        window->release(kPressX + wander.dx, kPressY + wander.dy);
        ASSERT_TRUE(hoverShowsMenuOpen(1));
        EXPECT_EQ(controller->getParamNormalized(kFrequency1Id), kEdited);
        EXPECT_TRUE(controller->isPresetModified());
        EXPECT_EQ(widget->getPresetName(), shownBefore);
        if (std::string(wander.name) == "one pixel")
        {
            mkdir(VELTRANE_RENDER_DIR, 0755);
            window->writeScreenshot(std::string(VELTRANE_RENDER_DIR) + "/preset_menu_open.png");
        }
        // A click outside closes it without a choice.
        window->click(450, 450);
        ASSERT_TRUE(waitFor([&] { return openMenu() == nullptr; }));
        EXPECT_EQ(controller->getParamNormalized(kFrequency1Id), kEdited);
    }

    // A drag from the name onto the third entry chooses it at the release.
    window->press(kPressX, kPressY);
    window->move(kPressX, kPressY + 10, Button1Mask);
    window->move(kMenuLeft + 20, rowCentre(2), Button1Mask);
    window->release(kMenuLeft + 20, rowCentre(2));
    ASSERT_TRUE(waitFor(
        [&] { return std::abs(controller->getParamNormalized(kFrequency1Id) - 0.6) < 1e-6; }));
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_STREQ(widget->getPresetName(), "Cedar");
    EXPECT_TRUE(widget->isNameClean());

    // The menu left open by a click takes a second click on an entry.
    window->click(kPressX, kPressY);
    ASSERT_TRUE(hoverShowsMenuOpen(0));
    window->click(kMenuLeft + 20, rowCentre(0));
    ASSERT_TRUE(waitFor(
        [&] { return std::abs(controller->getParamNormalized(kFrequency1Id) - 0.2) < 1e-6; }));
    EXPECT_STREQ(widget->getPresetName(), "Amber");
}

TEST_F(PresetMenuWindow, EscapeClosesTheOpenMenuWithoutAChoiceAndOtherKeysLeaveItOpen)
{
    CQMPresetMenuWidget* widget = view->getPresetWidget();
    ASSERT_NE(widget, nullptr);
    const std::string shownBefore = widget->getPresetName();
    const auto editKept = [&]
    {
        EXPECT_EQ(controller->getParamNormalized(kFrequency1Id), kEdited);
        EXPECT_TRUE(controller->isPresetModified());
        EXPECT_EQ(widget->getPresetName(), shownBefore);
    };
    // What the window shows where the menu's second row opens, with no menu open.
    const int64_t underMenu = window->pixel(kMenuLeft + 4, rowCentre(1));
    ASSERT_NE(underMenu, kHighlight);

    // With no menu open keys typed over the window go on to the host, as before.
    EXPECT_FALSE(viewWindowTakesKeys());
    pressKey(XK_Escape);

    window->click(kPressX, kPressY);
    ASSERT_TRUE(hoverShowsMenuOpen(1));
    EXPECT_TRUE(viewWindowTakesKeys());

    // Keys other than Escape change nothing; the hover onto another row after each shows
    // that the key has been handled and the menu is still open.
    const struct
    {
        const char* name;
        KeySym key;
        unsigned modifiers;
    } kOtherKeys[] = {{"a letter", XK_a, 0},
                      {"Return", XK_Return, 0},
                      {"Down", XK_Down, 0},
                      {"space", XK_space, 0},
                      {"shifted Tab", XK_Tab, ShiftMask}};
    int row = 1;
    for (const auto& key : kOtherKeys)
    {
        SCOPED_TRACE(key.name);
        pressKey(key.key, key.modifiers);
        row = row == 1 ? 2 : 1;
        ASSERT_TRUE(hoverShowsMenuOpen(row));
        editKept();
    }
    mkdir(VELTRANE_RENDER_DIR, 0755);
    window->writeScreenshot(std::string(VELTRANE_RENDER_DIR) + "/preset_menu_before_escape.png");

    // Escape closes it as a click outside would: nothing is chosen or loaded.
    pressKey(XK_Escape);
    ASSERT_TRUE(waitFor([&] { return openMenu() == nullptr; }));
    editKept();
    ASSERT_TRUE(waitFor([&] { return window->pixel(kMenuLeft + 4, rowCentre(1)) == underMenu; }));
    window->writeScreenshot(std::string(VELTRANE_RENDER_DIR) + "/preset_menu_after_escape.png");
    ASSERT_TRUE(waitFor([&] { return !viewWindowTakesKeys(); }));

    // The menu heard that it ended: the next click opens it again, and Escape closes it
    // again, also while the button of a press inside it is held.
    window->click(kPressX, kPressY);
    ASSERT_TRUE(hoverShowsMenuOpen(2));
    window->press(kMenuLeft + 20, rowCentre(2));
    pressKey(XK_Escape);
    ASSERT_TRUE(waitFor([&] { return openMenu() == nullptr; }));
    window->release(kMenuLeft + 20, rowCentre(2));
    ASSERT_TRUE(waitFor([&] { return window->pixel(kMenuLeft + 4, rowCentre(1)) == underMenu; }));
    editKept();
}
