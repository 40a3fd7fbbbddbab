// How a view wants its keyboard-focus ring drawn. The layer draws no focus rings: views
// answer the questions, and a frame that draws rings can ask them.
#pragma once

#include "vstgui/vstguibase.h"

namespace VSTGUI
{

class CGraphicsPath;

class IFocusDrawing
{
  public:
    // Whether the ring goes over the view's own drawing rather than under it.
    virtual bool drawFocusOnTop() = 0;
    // Adds the ring's outline to outPath; false when the view has none.
    virtual bool getFocusPath(CGraphicsPath& outPath) = 0;

  protected:
    virtual ~IFocusDrawing() = default;
};

} // namespace VSTGUI
