// Veltrane's window through the VST 2.4 editor opcodes, in a real X window under Xvfb: the
// size a host asks for, open, the host's idle calls painting it and carrying a click to the
// host as an automated edit, close, reopen and close again.
#include "PluginLocator.h"
#include "Vst2Host.h"
#include "empty_preset_root.h"

#include "../png_pixel.h"
#include "../virtual_display.h"

#include "editor_window.h"

#include "plugin/VeltraneIds.h"

#include <chrono>
#include <gtest/gtest.h>

using vst2host::AutomationReport;
using vst2host::Vst2Plugin;

namespace
{

int64_t backgroundPixel(int x, int y)
{
    return pngPixel(std::string(VELTRANE_BUNDLE_PATH) + "/Contents/Resources/background.png", x, y);
}

class VeltraneVst2Editor : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!haveXvfb())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(display.start());
        ASSERT_TRUE(useEmptyPresetRoot());
        std::string error;
        plugin = Vst2Plugin::load(VELTRANE_VST2_PATH, &error);
        ASSERT_TRUE(plugin) << error;
        window = std::make_unique<offlinehost::EditorWindow>(300, 200);
        ASSERT_TRUE(window->isOpen());
    }
    void TearDown() override
    {
        plugin.reset();
        window.reset();
    }
    // The host's idle beat, until done or 30 seconds have passed.
    bool idleUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end)
        {
            plugin->editIdle();
            if (done())
                return true;
            poll(nullptr, 0, 5);
        }
        return false;
    }
    bool open()
    {
        vst2::ERect* rect = nullptr;
        if (plugin->dispatch(vst2::effEditGetRect, 0, 0, &rect) != 1 || !rect)
            return false;
        window->resize(rect->right - rect->left, rect->bottom - rect->top);
        return plugin->dispatch(vst2::effEditOpen, 0, 0,
                                reinterpret_cast<void*>(window->handle())) == 1;
    }
    bool painted()
    {
        return idleUntil([&] { return window->pixel(5, 495) == backgroundPixel(5, 495); });
    }

    VirtualDisplay display;
    std::unique_ptr<Vst2Plugin> plugin;
    std::unique_ptr<offlinehost::EditorWindow> window;
};

} // namespace

TEST_F(VeltraneVst2Editor, OpensIdlesAndClosesTheWindowAgainAndAgain)
{
    ASSERT_TRUE(plugin->hasEditor());
    vst2::ERect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 500);
    EXPECT_EQ(rect->bottom - rect->top, 500);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(open());
        EXPECT_EQ(
            plugin->dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(window->handle())),
            0); // one window at a time
        ASSERT_TRUE(painted());
        int width = 0, height = 0;
        ASSERT_TRUE(window->windowSize(window->child(), width, height));
        EXPECT_EQ(width, 500);
        EXPECT_EQ(height, 500);

        // A click on the routing switch's last position reaches the host as one edit.
        plugin->automation.clear();
        window->click(300, 20);
        ASSERT_TRUE(idleUntil([&] { return plugin->automation.size() >= 3; }));
        const int32_t routing = static_cast<int32_t>(Steinberg::Vst::kRoutingId);
        EXPECT_EQ(plugin->automation.front().kind, AutomationReport::kBeginEdit);
        EXPECT_EQ(plugin->automation.front().index, routing);
        EXPECT_EQ(plugin->automation[1].kind, AutomationReport::kAutomate);
        EXPECT_EQ(plugin->automation[1].value, 1.f);
        EXPECT_EQ(plugin->automation.back().kind, AutomationReport::kEndEdit);
        EXPECT_EQ(plugin->getParameter(routing), 1.f);
        plugin->setParameter(routing, 0.f); // back for the next round, through the host

        plugin->dispatch(vst2::effEditClose);
        window->sync();
        EXPECT_EQ(window->child(), 0u);
        plugin->editIdle(); // nothing left to beat
    }
}
