// Mouse buttons and modifier keys of a mouse event, and the results a view answers with.
#pragma once

#include "vstgui/vstguibase.h"

namespace VSTGUI
{

enum CButton
{
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kApple = 1 << 7, // the Super (Windows) key here
    kButton4 = 1 << 8,
    kButton5 = 1 << 9,
};

constexpr int32 kButtonsMask = kLButton | kMButton | kRButton | kButton4 | kButton5;
constexpr int32 kModifierMask = kShift | kControl | kAlt | kApple;

struct CButtonState
{
    constexpr CButtonState(int32 state = 0) : state(state) {}

    int32 getButtonState() const { return state & kButtonsMask; }
    int32 getModifierState() const { return state & kModifierMask; }
    // True for the left button alone, whatever the modifiers.
    bool isLeftButton() const { return getButtonState() == kLButton; }
    bool isRightButton() const { return getButtonState() == kRButton; }

    bool operator==(const CButtonState& other) const { return state == other.state; }
    bool operator!=(const CButtonState& other) const { return state != other.state; }
    int32 operator&(int32 mask) const { return state & mask; }
    int32 operator|(int32 mask) const { return state | mask; }
    operator int32() const { return state; }
    int32 operator()() const { return state; }

  private:
    int32 state;
};

enum CMouseEventResult
{
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
    kMouseMoveEventHandledButDontNeedMoreEvents
};

} // namespace VSTGUI
