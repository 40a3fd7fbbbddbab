// Preset files: a VST 3 preset container whose class id is the controller's and
// whose only chunk ('Cont') holds the controller state (the ParameterRecord, then
// the preset name). The controller writes and reads them (savePreset, loadPreset
// in PresetFiles.cpp); every new processor starts from the one named "Default".
#pragma once

#include "plugin/ParameterRecord.h"

namespace Steinberg
{
namespace Vst
{

// The record of the "Default" preset: the user's preset folder's when it holds one,
// else the machine-wide folder's. True when that file carries the controller's class
// id and its 'Cont' chunk holds a complete record; a user's "Default" that does not
// read is no reason to take the machine's. Only the record is read, not the name
// behind it; on failure record may be partly overwritten.
bool readDefaultPreset(ParameterRecord& record);

} // namespace Vst
} // namespace Steinberg
