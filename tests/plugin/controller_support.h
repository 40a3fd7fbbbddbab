// Helpers for the tests that drive the controller alone: a fixture holding an initialised
// controller, a component handler that answers everything but the edits, the state an
// object writes, a preset file of a controller state for a class id, and a file's bytes.
#pragma once

#include "plugin/VeltraneController.h"

#include "../e2e/preset_layout.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace plugin_test
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using layout::Bytes;

// A controller initialised without a host; its handler is taken away before it goes.
class ControllerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        controller = new VeltraneController;
        ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    }
    void TearDown() override
    {
        controller->setComponentHandler(nullptr);
        controller->terminate();
        controller->release();
    }

    VeltraneController* controller = nullptr;
};

// A component handler that takes every edit and lives on the test's stack, longer than the
// controller that holds it; the tests override the edits they watch.
struct QuietHandler : IComponentHandler
{
    tresult PLUGIN_API beginEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(ParamID, ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// What getState of a processor or a controller writes.
template <typename Object> Bytes stateOf(Object* object)
{
    MemoryStream stream;
    EXPECT_EQ(object->getState(&stream), kResultOk);
    const auto* data = reinterpret_cast<const uint8_t*>(stream.getData());
    return Bytes(data, data + stream.getSize());
}

// The class id as the preset container spells it: 32 upper-case hexadecimal digits.
inline std::string hexOf(const FUID& uid)
{
    std::string hex;
    char digits[3];
    for (char8 byte : uid.toTUID())
    {
        std::snprintf(digits, sizeof(digits), "%02X", static_cast<unsigned char>(byte));
        hex += digits;
    }
    return hex;
}

inline Bytes presetFileOf(const Bytes& controllerState, const FUID& classId)
{
    return layout::presetFile(controllerState, hexOf(classId));
}

// A file's bytes; none for a file that cannot be read.
inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

} // namespace plugin_test
