// A key press as views receive it: the character it types (0 for a key that types none),
// the key when it is one of the named keys below (0 otherwise), and the modifiers held.
#pragma once

#include "vstgui/vstguibase.h"

namespace VSTGUI
{

struct VstKeyCode
{
    int32 character{0};
    unsigned char virt{0};
    unsigned char modifier{0};
};

enum VstVirtualKey
{
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_RETURN,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
    VKEY_ENTER,
    VKEY_DELETE
};

enum VstModifierKey
{
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2, // the Super (Windows) key here, as kApple is
    MODIFIER_CONTROL = 1 << 3
};

} // namespace VSTGUI
