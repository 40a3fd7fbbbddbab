// A font of an installed family, found through fontconfig, opened with FreeType and
// handed to cairo (cairo-ft). Every picture and bitmap font is rendered from the
// DejaVu faces of fonts-dejavu-core, so a build on any Debian machine with that
// package gives the same pixels; a family that fontconfig cannot find exactly is an
// error, not a silent fallback to another font.
#pragma once

#include <cairo.h>

#include <string>

namespace Veltrane
{
namespace Resources
{

class FontFace
{
  public:
    // family "DejaVu Sans", style "Book" or "Bold". Check isValid() and error().
    FontFace(const std::string& family, const std::string& style);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool isValid() const { return face != nullptr; }
    const std::string& error() const { return failure; }
    cairo_font_face_t* get() const { return face; }

    // Selects this face at pixelSize on context, grey anti-aliased, hinted and with
    // whole-pixel advances, as every text of the window is drawn.
    void select(cairo_t* context, double pixelSize) const;

    // Releases the libraries' process-wide caches; call once, after the last face is gone.
    static void releaseLibraries();

  private:
    cairo_font_face_t* face{nullptr};
    std::string failure;
};

} // namespace Resources
} // namespace Veltrane
