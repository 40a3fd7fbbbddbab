#include "plugin/PresetFiles.h"

#include "plugin/PresetFolder.h"
#include "plugin/VeltraneController.h"

#include "public.sdk/source/vst/vstpresetfile.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Steinberg
{
namespace Vst
{

namespace
{

// The SDK's file stream over a file we opened ourselves (a temporary file).
class OpenedFileStream : public FileStream
{
  public:
    explicit OpenedFileStream(FILE* file) : FileStream(file) {}
};

// Reads the 'Cont' chunk of a preset file of this plug-in through read, which gets
// a stream over exactly that chunk. False when the file does not open, is no VST 3
// preset, belongs to another class or has no 'Cont' chunk, or when read fails.
template <typename ReadChunk> bool readControllerChunk(const char* path, ReadChunk read)
{
    IBStream* file = FileStream::open(path, "r");
    if (!file)
        return false;
    bool result = false;
    {
        PresetFile preset(file);
        if (preset.readChunkList() && preset.getClassID() == VeltraneControllerUID)
        {
            if (const PresetFile::Entry* entry = preset.getEntry(kControllerState))
            {
                auto* chunk = new ReadOnlyBStream(file, entry->offset, entry->size);
                result = read(chunk);
                chunk->release();
            }
        }
    }
    file->release();
    return result;
}

// Writes the preset next to path under a temporary name and renames it over path
// once it is complete, so that a failed save leaves the old preset as it was.
bool writePresetAtomically(const char* path, IEditController* controller)
{
    std::string temporary = std::string(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, 0644);
    FILE* file = ::fdopen(fd, "w");
    if (!file)
    {
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    IBStream* stream = new OpenedFileStream(file);
    bool result = false;
    {
        PresetFile preset(stream);
        preset.setClassID(VeltraneControllerUID);
        result = preset.writeHeader() && preset.storeControllerState(controller) &&
                 preset.writeChunkList();
    }
    // Buffered bytes that cannot be written count as a failed save.
    result = result && std::fflush(file) == 0 && !std::ferror(file);
    stream->release(); // closes the file
    if (result)
        result = std::rename(temporary.c_str(), path) == 0;
    if (!result)
        ::unlink(temporary.c_str());
    return result;
}

} // namespace

bool readDefaultPreset(ParameterRecord& record)
{
    // The user's own "Default" first; the machine-wide one only when the user has none,
    // so that a package can ship a default for everybody that each user can replace.
    const char* folders[] = {getPresetFolderPath(), getSharedPresetFolderPath()};
    for (const char* folder : folders)
    {
        if (!folder)
            continue;
        const std::string path = getPresetFilePath(folder, "Default");
        if (path.empty())
            continue;
        struct stat info;
        if (::stat(path.c_str(), &info) != 0)
            continue;
        return readControllerChunk(path.c_str(), [&](IBStream* chunk)
                                   { return readRecord(record, chunk) == kResultOk; });
    }
    return false;
}

bool VeltraneController::savePreset(const char* path)
{
    const bool result = path && writePresetAtomically(path, this);
    presetModified = !result;
    return result;
}

bool VeltraneController::loadPreset(const char* path)
{
    if (!path)
        return false;
    const bool loaded = readControllerChunk(path, [this](IBStream* chunk)
                                            { return setComponentState(chunk) == kResultOk; });
    if (!loaded)
        return false;
    // The processor learns the preset's values only through these edits.
    if (getComponentHandler())
    {
        for (ParamID id = 0; id < kNumEngineParams; ++id)
        {
            beginEdit(id);
            performEdit(id, getRecordValue(paramRecord, id));
            endEdit(id);
        }
    }
    return true;
}

} // namespace Vst
} // namespace Steinberg
