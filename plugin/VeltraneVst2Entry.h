// The VST 2.4 entry: Veltrane's processor and controller offered to VST 2.4 hosts
// through the VST 2 wrapper, under the unique id 'QMv3'.
#pragma once

#include "vst2/Vst2Interface.h"

/** The effect a VST 2.4 host gets: the plain processor (not the side-chain one) and its
    controller, from this module's factory. Null when they cannot be created. */
vst2::AEffect* createEffectInstance(vst2::audioMasterCallback audioMaster);

/** The unique id VST 2.4 hosts know the plug-in by. */
constexpr vst2::VstInt32 kVeltraneVst2UniqueId = vst2::fourCharCode('Q', 'M', 'v', '3');
