// Vector fonts for short texts, drawn by the system's font machinery (fontconfig).
#pragma once

#include "vstgui/vstguibase.h"

#include <string>

namespace VSTGUI
{

// Bits to be combined with |: bold and italic together are 2 | 4 = 6. The flags start at 1 << 1,
// so the value 1 names no face.
enum CTxtFace
{
    kNormalFace = 0,
    kBoldFace = 1 << 1,
    kItalicFace = 1 << 2,
    kUnderlineFace = 1 << 3
};

class CFontDesc : public CBaseObject
{
  public:
    // A null name is stored as an empty string, so getName does not return null.
    CFontDesc(UTF8StringPtr name = nullptr, const CCoord& size = 0, int32 style = kNormalFace)
        : name(name ? name : ""), size(size), style(style)
    {
    }

    // The pointer refers to the font's own string and is valid only until setName or the font's
    // destruction.
    UTF8StringPtr getName() const { return name.c_str(); }
    CCoord getSize() const { return size; }
    int32 getStyle() const { return style; }
    void setName(UTF8StringPtr newName) { name = newName ? newName : ""; }
    // Changes the font in place, for everyone who holds a pointer to it.
    void setSize(CCoord newSize) { size = newSize; }
    void setStyle(int32 newStyle) { style = newStyle; }

    CLASS_METHODS(CFontDesc, CBaseObject)

  private:
    std::string name;
    CCoord size;
    int32 style;
};

using CFontRef = CFontDesc*;

// The standard fonts: one sans-serif family at the usual sizes.
extern const CFontRef kSystemFont;
extern const CFontRef kNormalFontVeryBig;
extern const CFontRef kNormalFontBig;
extern const CFontRef kNormalFont;
extern const CFontRef kNormalFontSmall;
extern const CFontRef kNormalFontSmaller;
extern const CFontRef kNormalFontVerySmall;
extern const CFontRef kSymbolFont;

} // namespace VSTGUI
