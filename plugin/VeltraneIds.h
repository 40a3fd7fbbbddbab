// Identities shared by the processor, the controller, the presets and the editor:
// the parameter ids, the three class ids and the control value-changed message.
//
// Ids 0 to 18 are the slots of the ParameterRecord (18 has no parameter object);
// 19 to 22 are the read-only meters the processor writes as output parameters.
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg
{
namespace Vst
{

enum VeltraneParamIds : ParamID
{
    kFrequency1Id = 0,
    kResonance1Id = 1,
    kType1Id = 2,
    kLfoAmount1Id = 3,
    kEnvAmount1Id = 4,
    kFrequency2Id = 5,
    kResonance2Id = 6,
    kType2Id = 7,
    kLfoAmount2Id = 8,
    kEnvAmount2Id = 9,
    kLfoRateId = 10,
    kLfoPhaseId = 11,
    kLfoShapeId = 12,
    kLfoSyncId = 13,
    kEnvAttackId = 14,
    kEnvDecayId = 15,
    kSaturationId = 16,
    kRoutingId = 17,
    kReservedId = 18,
    kMeterInLId = 19,
    kMeterInRId = 20,
    kMeterOutLId = 21,
    kMeterOutRId = 22,
};

// The ids the engine understands and a preset load reports to the host.
constexpr ParamID kNumEngineParams = kRoutingId + 1;
// The ids held by a ParameterRecord.
constexpr ParamID kNumRecordParams = kReservedId + 1;

// Each file that includes this header holds its own copy; the values are fixed
// for good, since hosts store them in projects and every preset file carries the
// controller's.
static const FUID VeltraneProcessorUID(0xB080B589, 0xA4364236, 0xB7838860, 0x53724349);
static const FUID VeltraneSideChainProcessorUID(0xB0F54910, 0x43EB4E32, 0xACEEDA64, 0xC6DA050B);
static const FUID VeltraneControllerUID(0xB028C1D8, 0x0F3C4B1A, 0xBE3A8B0A, 0x3D2F9978);

// The message a multi-value control sends straight to the controller: message id
// "BinaryMessage", one 8-byte binary attribute holding an int32 tag and a float.
constexpr const char* kControlMessageId = "BinaryMessage";
constexpr const char* kControlValueChangedAttribute = "CQMControl value changed";

} // namespace Vst
} // namespace Steinberg
