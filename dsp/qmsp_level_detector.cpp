#include "qmsp_level_detector.h"

#include "qmsp_truncate.h"

namespace
{

constexpr size_t kRingBytes = kQmspLevelDetectorRingSize * sizeof(float);

// An empty window of the current length, read position one slot ahead of the
// write position (round the ring of length + 1 slots).
void start_window(qmsp_level_detector* d)
{
    d->sum = 0.0;
    if (d->ring == nullptr)
    {
        d->read = d->write = d->end = nullptr;
        return;
    }
    for (int i = 0; i < kQmspLevelDetectorRingSize; ++i)
        d->ring[i] = 0.0f;
    d->end = d->ring + d->length;
    if (d->write > d->end)
        d->write = d->ring;
    // write - length, or that moved forward round the ring when before its start
    const std::ptrdiff_t write_slot = d->write - d->ring;
    const std::ptrdiff_t read_slot =
        write_slot >= d->length ? write_slot - d->length : write_slot + 1;
    d->read = d->ring + read_slot;
}

} // namespace

void qmsp_level_detector_init(qmsp_level_detector* d)
{
    d->mode = qmsp_level_values;
    d->length = 1;
    d->sum = 0.0;
    d->scale = 1.0;
    d->ring = static_cast<float*>(qmsp_alloc_zeroed(kRingBytes));
    d->write = d->ring;
    start_window(d);
    d->output = 0.0f;
}

void qmsp_level_detector_destroy(qmsp_level_detector* d)
{
    qmsp_free(d->ring, kRingBytes);
    d->ring = d->read = d->write = d->end = nullptr;
}

void qmsp_level_detector_set(qmsp_level_detector* d, int id, float value)
{
    if (id == kQmspDetectorModeId)
        d->mode = qmsp_truncate<int32_t>(value);
    else if (id == kQmspWindowLengthId && value > 0.0f && value <= 256.0f)
    {
        d->length = int32_t(value);
        d->scale = double(1.0f / value);
        start_window(d);
    }
}

double qmsp_level_detector_window_sum(const qmsp_level_detector* d)
{
    if (d->ring == nullptr)
        return 0.0;
    // Back from the last value written: length values round the ring of length + 1
    // slots (a window shorter than one sample holds its single slot).
    const std::ptrdiff_t slots = d->length + 1;
    const std::ptrdiff_t write_slot = d->write - d->ring;
    std::ptrdiff_t slot = write_slot == 0 ? slots - 1 : write_slot - 1;
    double sum = 0.0;
    for (int n = 0; n < (d->length > 0 ? d->length : 1); ++n)
    {
        sum += d->ring[slot];
        slot = slot == 0 ? slots - 1 : slot - 1;
    }
    return sum;
}

float qmsp_level_detector_get(const qmsp_level_detector* d, int id)
{
    if (id == kQmspWindowLengthId)
        return float(d->length);
    if (id == kQmspDetectorModeId)
        return float(d->mode);
    return 0.0f;
}
