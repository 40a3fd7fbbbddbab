// veltrane-resources: makes everything the editor loads from the bundle.
//
//   veltrane-resources CONTENTS
//       writes CONTENTS/Info.plist and, into CONTENTS/Resources, the eight pictures and
//       the three bitmap fonts (a .png glyph sheet and a .tab glyph table each)
//
// The window drawn from them is the editor's own headless render (WindowRenderTest).
#include "BitmapFont.h"
#include "FontFace.h"
#include "InfoPlist.h"
#include "Pictures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Veltrane::Resources;

namespace
{

// Opening truncates an existing file. The flush pushes the buffered bytes out before the stream
// state is tested, so a failed open, a failed write and a full disk all come back as false, which
// a close in the destructor could not report.
bool writeFile(const std::string& path, const void* data, size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file.flush());
}

bool writePng(cairo_surface_t* surface, const std::string& path)
{
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool generate(const std::string& contents, std::string& error)
{
    const std::string resources = contents + "/Resources";
    std::error_code code;
    // Missing parent folders are made too, and an existing folder is no error. The error_code form
    // reports failure here instead of throwing.
    std::filesystem::create_directories(resources, code);
    if (code)
    {
        error = "cannot create " + resources;
        return false;
    }

    for (const BitmapFontRecipe& recipe : windowFonts())
    {
        BitmapFont font;
        if (!renderBitmapFont(recipe, font, error))
            return false;
        const std::vector<uint8_t> table = writeGlyphTable(font.glyphs);
        const std::string base = resources + "/" + recipe.baseName;
        // The result is kept rather than returned at once, so that the font is released on success
        // and failure alike.
        const bool written = writeFile(base + ".tab", table.data(), table.size()) &&
                             writePng(font.sheet, base + ".png");
        releaseBitmapFont(font);
        if (!written)
        {
            error = "cannot write " + base;
            return false;
        }
    }

    std::vector<Picture> pictures;
    bool painted = paintPictures(VELTRANE_VERSION, pictures, error);
    // The loop runs on after a failure because every surface still has to be destroyed, also those
    // left by a paintPictures that failed. Once painted is false no more files are written, so
    // error keeps the first message.
    for (const Picture& picture : pictures)
    {
        if (painted && !writePng(picture.surface, resources + "/" + picture.fileName))
        {
            error = std::string("cannot write ") + picture.fileName;
            painted = false;
        }
        cairo_surface_destroy(picture.surface);
    }
    if (!painted)
        return false;

    const std::string plist = writePlist(bundlePlistEntries(VELTRANE_VERSION));
    if (!writeFile(contents + "/Info.plist", plist.data(), plist.size()))
    {
        error = "cannot write " + contents + "/Info.plist";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    bool ok = false;
    std::string error;
    // rfind with position 0 matches only at the start, so this is a prefix test: "--help" gives 0
    // and leads to the usage text and exit code 2.
    if (argc == 2 && first.rfind("--", 0) != 0)
        ok = generate(first, error);
    else
    {
        std::fprintf(stderr, "usage: %s CONTENTS\n", argv[0]);
        return 2;
    }
    // Runs after generate has returned, whether it succeeded or not; the usage branch has left
    // before this.
    FontFace::releaseLibraries();
    if (!ok)
    {
        std::fprintf(stderr, "veltrane-resources: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
