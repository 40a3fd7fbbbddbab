// What the VST 2 route does on the host's audio thread allocates no memory and takes no
// lock: setParameter, getParameter, effProcessEvents and processReplacing of Veltrane.so,
// with parameter changes, notes, musical time and meters in every block.
//
// This program counts every malloc, operator new and pthread_mutex_lock of the process
// (its own definitions take the place of the C library's for everything loaded into it)
// while the audio-thread calls run. It is left out of the sanitizer build, whose
// allocator must not be replaced.
#include "empty_preset_root.h"
#include "Vst2Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <thread>
#include <vector>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
int realMutexLock(pthread_mutex_t* mutex);
}
__asm__(".symver realMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

namespace {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
std::atomic<int> locks{0};

void noteAllocation()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

extern "C" {
void* malloc(size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size)
{
    noteAllocation();
    return __libc_realloc(pointer, size);
}
void free(void* pointer) { __libc_free(pointer); }
int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    if (counting.load(std::memory_order_relaxed))
        locks.fetch_add(1, std::memory_order_relaxed);
    return realMutexLock(mutex);
}
}

void* operator new(size_t size)
{
    if (void* p = malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }

TEST(Vst2AudioPath, TheCountersSeeAllocationsAndLocks)
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    allocations = 0;
    locks = 0;
    counting = true;
    void* volatile memory = malloc(16);
    free(memory);
    delete new std::vector<int>(3);
    pthread_mutex_lock(&mutex);
    pthread_mutex_unlock(&mutex);
    counting = false;
    EXPECT_EQ(allocations.load(), 3);
    EXPECT_EQ(locks.load(), 1);
}

TEST(Vst2AudioPath, NeitherAllocatesNorLocks)
{
    ASSERT_TRUE(useEmptyPresetRoot());

    std::string error;
    auto plugin = vst2host::Vst2Plugin::load(VELTRANE_VST2_PATH, &error);
    ASSERT_TRUE(plugin) << error;
    vst2::AEffect* effect = plugin->effect();
    plugin->setSampleRate(48000.0f);
    plugin->setBlockSize(256);
    plugin->resume();

    std::vector<std::vector<float>> in(2, std::vector<float>(256)), out(2, std::vector<float>(256));
    for (auto& channel : in)
        for (size_t n = 0; n < channel.size(); ++n)
            channel[n] = 0.25f * static_cast<float>((n * 37) % 17) / 17.0f - 0.1f;
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};

    // The events the host sends, built before counting starts.
    std::vector<vst2::VstMidiEvent> notes = {vst2host::makeMidiEvent(3, 0x90, 60, 100),
                                             vst2host::makeMidiEvent(200, 0x80, 60, 0)};
    struct
    {
        vst2::VstInt32 numEvents = 2;
        vst2::VstIntPtr reserved = 0;
        vst2::VstEvent* events[2];
    } list;
    list.events[0] = reinterpret_cast<vst2::VstEvent*>(&notes[0]);
    list.events[1] = reinterpret_cast<vst2::VstEvent*>(&notes[1]);

    // One warm-up block outside the count, then blocks as a playing host sends them,
    // from a thread of its own and, as a single-threaded host does, from the thread
    // that made the effect.
    effect->processReplacing(effect, inputs, outputs, 256);
    float sum = 0.0f;
    auto play = [&] {
        counting = true;
        for (int block = 0; block < 50; ++block)
        {
            for (vst2::VstInt32 index = 0; index < 18; ++index)
                effect->setParameter(effect, index,
                                     static_cast<float>((block + index) % 10) / 10.0f);
            effect->dispatcher(effect, vst2::effProcessEvents, 0, 0, &list, 0.0f);
            effect->processReplacing(effect, inputs, outputs, block % 2 ? 256 : 77);
            for (vst2::VstInt32 index = 0; index < effect->numParams; ++index)
                sum += effect->getParameter(effect, index);
        }
        counting = false;
    };
    allocations = 0;
    locks = 0;
    std::thread audioThread(play);
    audioThread.join();
    EXPECT_EQ(allocations.load(), 0) << "on an audio thread";
    EXPECT_EQ(locks.load(), 0) << "on an audio thread";
    allocations = 0;
    locks = 0;
    play();
    EXPECT_EQ(allocations.load(), 0) << "on the thread that made the effect";
    EXPECT_EQ(locks.load(), 0) << "on the thread that made the effect";
    EXPECT_GT(sum, 0.0f);
    EXPECT_GT(plugin->timeInfoRequests, 100); // the musical time was asked for each block
}
