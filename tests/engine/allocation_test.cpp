// Processing must not allocate: every global operator new is counted while the
// engine runs its audio-thread calls.
#include "engine_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
// Replacing the global operators affects the whole test program, so this flag limits the count to
// the stretch the test brackets with it. Both variables are plain, not atomic: the count relies on
// no other thread allocating meanwhile.
bool counting = false;
long allocations = 0;

void* allocate(std::size_t size)
{
    if (counting)
        ++allocations;
    // malloc(0) may return null, which would look like exhaustion here, while new must give a
    // non-null pointer even for size 0; hence at least one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
// The nothrow forms count for themselves instead of calling allocate(), whose bad_alloc would end
// the program on leaving a noexcept function.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocations;
    return std::malloc(size ? size : 1);
}
// Each delete form frees with free() because the memory came from malloc.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(EngineAllocation, ProcessingAllocatesNothing)
{
    CVeltraneEngine engine;
    set_neutral(engine);
    TestEventList events;
    events.add_note_on(3, 60);
    events.add_note_off(9, 60);
    events.add_note_on(200, 72);
    // Built before counting starts, as the vectors allocate.
    std::vector<float> inL(256, 0.3f), inR(256, -0.2f), key(256, 0.1f), outL(256), outR(256);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    float* keys[1] = {key.data()};
    float levels[4];

    counting = true;
    for (int32_t type = 0; type < CVeltraneEngine::kFilterTypeCount; ++type)
        for (int32_t routing = 0; routing < 3; ++routing)
        {
            for (int32_t id = 0; id < 19; ++id)
                engine.set_parameter_normalized(id, 0.37f);
            engine.set_parameter_normalized(CVeltraneEngine::kLfoShapeId, 0.9f);
            engine.set_parameter_normalized(CVeltraneEngine::kType1Id, type / 12.0f);
            // Type 2 runs opposite to type 1, so type 3 is paired with 9 and unlike filters run
            // together.
            engine.set_parameter_normalized(CVeltraneEngine::kType2Id, (12 - type) / 12.0f);
            engine.set_parameter_normalized(CVeltraneEngine::kRoutingId, routing * 0.5f);
            engine.process_buffers(in, out, 1, 1, 256, &events);
            engine.process_buffers(in, out, 1, 2, 256, &events);
            engine.process_buffers(in, out, 2, 2, 256, nullptr);
            engine.process_buffers_side_chain(in, out, keys, 2, 2, 256, &events);
            engine.get_meter_levels(&levels[0], &levels[1], &levels[2], &levels[3]);
        }
    engine.set_sample_rate(48000.0f);
    engine.reset();
    // Cleared before the check, so that nothing the test framework allocates is counted.
    counting = false;

    EXPECT_EQ(allocations, 0);
}
