/*
 * Finds an installed font by exact family and style, opens it with FreeType and wraps it in a
 * cairo font face. All open faces share one FreeType library, started by the first face and closed
 * with the last, as counted by openFaces. cairo owns the FreeType face once doneFace is attached
 * to it, so closing follows cairo's last reference and not the FontFace object. The shared state
 * has no lock, so faces must be created and dropped by one thread at a time.
 */
#include "FontFace.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace Veltrane
{
namespace Resources
{
namespace
{

FT_Library library = nullptr;
int openFaces = 0;
// cairo identifies user data by the address of the key; its content is irrelevant.
const cairo_user_data_key_t kFreeTypeFaceKey{};

// Called by cairo when it drops a font face, or directly when attaching it failed. Each successful
// open must reach this exactly once, or the count and the library's lifetime go wrong.
void doneFace(void* ftFace)
{
    FT_Done_Face(static_cast<FT_Face>(ftFace));
    if (--openFaces == 0 && library)
    {
        FT_Done_FreeType(library);
        library = nullptr;
    }
}

// The file of family:style, or an empty text when fontconfig would substitute another
// family for it.
std::string findFontFile(const std::string& family, const std::string& style, int& index)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    // fontconfig expects both substitutions to be applied before matching.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    if (match)
    {
        FcChar8* matchedFamily = nullptr;
        FcChar8* matchedStyle = nullptr;
        FcChar8* matchedFile = nullptr;
        // FcFontMatch returns the nearest font even when the wanted one is absent, so the first
        // family and style names of the match are compared with the request, case included.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            FcPatternGetString(match, FC_STYLE, 0, &matchedStyle) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch &&
            family == reinterpret_cast<const char*>(matchedFamily) &&
            style == reinterpret_cast<const char*>(matchedStyle))
        {
            // The matched strings belong to match, so the path is copied before match is
            // destroyed.
            file = reinterpret_cast<const char*>(matchedFile);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
                index = 0;
        }
        FcPatternDestroy(match);
    }
    return file;
}

} // namespace

FontFace::FontFace(const std::string& family, const std::string& style)
{
    int index = 0;
    const std::string file = findFontFile(family, style, index);
    if (file.empty())
    {
        failure = "font \"" + family + ":" + style + "\" is not installed (fonts-dejavu-core)";
        return;
    }
    if (!library && FT_Init_FreeType(&library) != 0)
    {
        failure = "FreeType could not be initialised";
        library = nullptr;
        return;
    }
    FT_Face ftFace = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &ftFace) != 0)
    {
        failure = "FreeType could not open " + file;
        // With no other face open, the library was started for this attempt alone and is closed
        // again.
        if (openFaces == 0)
        {
            FT_Done_FreeType(library);
            library = nullptr;
        }
        return;
    }
    ++openFaces;
    face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    // cairo may keep the face past our last reference: it closes the FreeType face.
    if (cairo_font_face_set_user_data(face, &kFreeTypeFaceKey, ftFace, doneFace) !=
        CAIRO_STATUS_SUCCESS)
    {
        // doneFace was not attached, so it is called by hand, after the cairo face that uses the
        // FreeType face has been dropped.
        cairo_font_face_destroy(face);
        doneFace(ftFace);
        face = nullptr;
        failure = "cairo could not take the face of " + file;
    }
}

FontFace::~FontFace()
{
    if (face)
        cairo_font_face_destroy(face);
}

void FontFace::select(cairo_t* context, double pixelSize) const
{
    // Needs a valid face: given null, cairo would quietly select its default font.
    cairo_set_font_face(context, face);
    cairo_set_font_size(context, pixelSize);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    // cairo copies the options, so they can be destroyed at once.
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

void FontFace::releaseLibraries()
{
    // cairo's caches can hold fontconfig objects, so they are emptied before fontconfig shuts
    // down. No cairo object may be in use at this point.
    cairo_debug_reset_static_data();
    FcFini();
}

} // namespace Resources
} // namespace Veltrane
