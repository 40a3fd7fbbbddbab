/*
 * Converts between memory streams, byte vectors and files. Bytes written to a stream come out
 * through streamBytes and can go to writeFile, while bytes from readFile can go into
 * makeReadStream, whose stream limits its seeks. The file functions return false and fill error on
 * failure, and leave error alone on success.
 */
#include "state_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Steinberg;

namespace offlinehost
{

IPtr<MemoryStream> makeWriteStream()
{
    return owned(new MemoryStream());
}

namespace
{

// The SDK's memory stream moves its cursor wherever a seek asks, and its read then
// copies from outside its memory: a preset file's offsets decide those seeks. This
// one refuses a seek before its start or past its end and keeps its cursor.
class BoundedStream : public MemoryStream
{
  public:
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) SMTG_OVERRIDE
    {
        // With size 100 and cursor 40, a kIBSeekCur of 70 gives 110 and is refused, while a
        // kIBSeekEnd of 0 gives 100 and is accepted. The overflow check keeps a huge pos from
        // wrapping into range.
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? cursor : size;
        int64 target = 0;
        const bool inside = (mode == kIBSeekSet || mode == kIBSeekCur || mode == kIBSeekEnd) &&
                            !__builtin_add_overflow(base, pos, &target) && target >= 0 &&
                            target <= size;
        if (inside)
            cursor = target;
        // Reported after a refusal too, where it is the unchanged cursor.
        if (result)
            *result = cursor;
        return inside ? kResultTrue : kResultFalse;
    }
};

} // namespace

IPtr<MemoryStream> makeReadStream(const Bytes& bytes)
{
    IPtr<MemoryStream> stream = owned(new BoundedStream());
    if (!bytes.empty())
    {
        int32 written = 0;
        stream->write(const_cast<uint8_t*>(bytes.data()), static_cast<int32>(bytes.size()),
                      &written);
    }
    // Writing left the cursor at the end, so a reader would get nothing without this rewind.
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

Bytes streamBytes(MemoryStream& stream)
{
    const char* data = stream.getData();
    const auto size = static_cast<size_t>(stream.getSize());
    if (!data || size == 0)
        return {};
    return Bytes(data, data + size);
}

bool readFile(const std::string& path, Bytes& bytes, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    // fread returns 0 both at the end and on an error, so ferror must tell them apart before the
    // file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool writeFile(const std::string& path, const Bytes& bytes, std::string& error)
{
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
    {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may fail only then.
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
    {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
    }
    return ok;
}

} // namespace offlinehost
