/*
 * Defines the standard fonts as static objects and exports a pointer to each. Being statics of
 * this source file, they may not be constructed yet when static constructors elsewhere run.
 */
#include "vstgui/cfont.h"

namespace VSTGUI
{
namespace
{

// Static objects: their one reference is never given up.
CFontDesc systemFont("sans-serif", 12);
CFontDesc normalFontVeryBig("sans-serif", 18);
CFontDesc normalFontBig("sans-serif", 14);
CFontDesc normalFont("sans-serif", 12);
CFontDesc normalFontSmall("sans-serif", 11);
CFontDesc normalFontSmaller("sans-serif", 10);
CFontDesc normalFontVerySmall("sans-serif", 9);
CFontDesc symbolFont("symbol", 12);

} // namespace

// Only the pointer is const: changing a font through it affects all its users.
const CFontRef kSystemFont = &systemFont;
const CFontRef kNormalFontVeryBig = &normalFontVeryBig;
const CFontRef kNormalFontBig = &normalFontBig;
const CFontRef kNormalFont = &normalFont;
const CFontRef kNormalFontSmall = &normalFontSmall;
const CFontRef kNormalFontSmaller = &normalFontSmaller;
const CFontRef kNormalFontVerySmall = &normalFontVerySmall;
const CFontRef kSymbolFont = &symbolFont;

} // namespace VSTGUI
