// Helpers shared by the control tests: the real controller behind a small VSTGUI editor
// (a host context that makes messages, a component handler that records the edits), a draw
// context that keeps every picture call as numbers, and the view layer's own test helpers
// (recording context and listener, canvases, mouse events, resource folders).
#pragma once

#include "../vstgui/support.h"

#include "plugin/VeltraneController.h"

#include "vstgui/vstguieditor.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace controls_test
{

using namespace VSTGUI;
using namespace vstgui_test;
namespace Vst = Steinberg::Vst;

// Records the host side of every edit: "begin 5", "perform 5 0.25", "end 5".
class RecordingHandler : public Vst::IComponentHandler
{
  public:
    Steinberg::tresult PLUGIN_API beginEdit(Vst::ParamID id) override
    {
        log.push_back("begin " + std::to_string(id));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        log.push_back("perform " + std::to_string(id));
        values.push_back(value);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Vst::ParamID id) override
    {
        log.push_back("end " + std::to_string(id));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Vst::IComponentHandler::iid, Vst::IComponentHandler)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // Lives on the test's stack, longer than the controller that holds it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<std::string> log;
    std::vector<double> values;
};

// A host that answers IHostApplication but makes no messages.
class HostWithoutMessages : public Vst::HostApplication
{
  public:
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID,
                                                 void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kResultFalse;
    }
};

// The real controller, keeping a copy of every control value-changed message it is given.
class ObservedController : public Vst::VeltraneController
{
  public:
    struct Received
    {
        std::string id;
        std::vector<unsigned char> bytes;
    };
    Steinberg::tresult PLUGIN_API notify(Vst::IMessage* message) override
    {
        Received r;
        r.id = message->getMessageID() ? message->getMessageID() : "";
        const void* data = nullptr;
        Steinberg::uint32 size = 0;
        if (message->getAttributes() &&
            message->getAttributes()->getBinary(Vst::kControlValueChangedAttribute, data, size) ==
                Steinberg::kResultOk)
        {
            const auto* begin = static_cast<const unsigned char*>(data);
            r.bytes.assign(begin, begin + size);
        }
        received.push_back(r);
        return VeltraneController::notify(message);
    }
    std::vector<Received> received;
};

// The editor of the tests: open builds an off-screen frame of 500 x 500 with this editor as
// its owner, as the plug-in's editor view does with its window.
class TestEditor : public Vst::VSTGUIEditor
{
  public:
    explicit TestEditor(Vst::EditController* controller) : VSTGUIEditor(controller) {}
    bool PLUGIN_API open(void*) override
    {
        frame = new CFrame(CRect(0, 0, 500, 500), nullptr, this);
        return true;
    }
    void PLUGIN_API close() override
    {
        if (frame)
            frame->forget();
        frame = nullptr;
    }
};

// A controller initialised with a host context, its component handler and an open editor.
class ControllerWithEditor
{
  public:
    explicit ControllerWithEditor(Steinberg::FUnknown* host = nullptr)
    {
        controller->initialize(host ? host : &defaultHost);
        controller->setComponentHandler(&handler);
        editor = new TestEditor(controller);
        editor->open(nullptr);
    }
    ~ControllerWithEditor()
    {
        editor->close();
        editor->release();
        controller->terminate();
        controller->release();
    }
    ControllerWithEditor(const ControllerWithEditor&) = delete;
    ControllerWithEditor& operator=(const ControllerWithEditor&) = delete;

    CFrame* frame() const { return editor->getFrame(); }

    Vst::HostApplication defaultHost;
    RecordingHandler handler;
    ObservedController* controller{new ObservedController};
    TestEditor* editor{nullptr};
};

// Every picture drawn, as numbers: destination in surface coordinates, source offset and
// opacity. Other primitives are recorded by the layer's RecordingContext.
class PictureRecorder : public RecordingContext
{
  public:
    struct Picture
    {
        CRect dest;
        CPoint offset;
        float alpha;
    };
    explicit PictureRecorder(const CRect& surface = CRect(0, 0, 500, 500))
        : RecordingContext(surface)
    {
    }
    void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset,
                    float alpha) override
    {
        CRect moved(dest);
        moved.offset(getOffset());
        pictures.push_back({moved, offset, alpha});
        RecordingContext::drawBitmap(bitmap, dest, offset, alpha);
    }
    std::vector<Picture> pictures;
};

} // namespace controls_test
