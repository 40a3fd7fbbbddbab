// The editor fixture in a host's real X window, on an Xvfb server of the test's own: the
// host's run loop, not the fixture's, drives the window, as in a host. A test skips where
// Xvfb is not installed.
#pragma once

#include "editor_fixture.h"

#include "../virtual_display.h"

#include "editor_window.h"
#include "plug_frame.h"
#include "run_loop.h"

#include <memory>
#include <string>

namespace editor_test
{

// The pictures the bundle carries, for a window drawn with them rather than the test's.
inline const std::string kBundleResources =
    std::string(VELTRANE_BUNDLE_PATH) + "/Contents/Resources";

class HostWindowFixture : public EditorFixture
{
  protected:
    // A fixture deriving from this one goes on with its own set-up only when neither
    // skipped nor failed here.
    void SetUp() override
    {
        if (!haveXvfb())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(display.start());
        EditorFixture::SetUp();
        X11::RunLoop::exit(); // the host's loop, not the fixture's, drives the window
        openHostWindow();
    }
    void TearDown() override
    {
        if (!controller)
            return;
        X11::RunLoop::init(&loop);
        EditorFixture::TearDown();
        window.reset();
    }

    // A new host window and plug frame, in place of the ones before.
    void openHostWindow()
    {
        window = std::make_unique<offlinehost::EditorWindow>(300, 200);
        plugFrame = std::make_unique<offlinehost::PlugFrame>(hostLoop, window.get());
    }

    VirtualDisplay display;
    offlinehost::RunLoop hostLoop;
    std::unique_ptr<offlinehost::EditorWindow> window;
    std::unique_ptr<offlinehost::PlugFrame> plugFrame;
};

} // namespace editor_test
