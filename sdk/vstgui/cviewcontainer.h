// A view holding child views. Children's rectangles are in the container's coordinates;
// later children lie above earlier ones. The container owns its children: addView takes
// over the caller's reference, removal gives it up.
#pragma once

#include "vstgui/ccolor.h"
#include "vstgui/cview.h"

#include <vector>

namespace VSTGUI
{

class CViewContainer : public CView
{
  public:
    explicit CViewContainer(const CRect& size, CFrame* frame = nullptr,
                            CBitmap* background = nullptr);
    ~CViewContainer() override;

    virtual bool addView(CView* view);
    // Inserts view below before (at the end when before is no child).
    virtual bool addView(CView* view, CView* before);
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    bool isChild(CView* view) const;
    int32 getNbViews() const { return static_cast<int32>(children.size()); }
    CView* getView(int32 index) const;
    // Moves view to newIndex in the drawing order; an index past the end puts it on top.
    virtual bool changeViewZOrder(CView* view, int32 newIndex);
    // The topmost visible child whose mouseable area holds where (in this container's
    // parent coordinates); deep looks into nested containers.
    virtual CView* getViewAt(const CPoint& where, bool deep = false) const;

    virtual void setBackgroundColor(const CColor& color);
    CColor getBackgroundColor() const { return backgroundColor; }
    void setBackgroundOffset(const CPoint& offset) { backgroundOffset = offset; }

    void draw(CDrawContext* context) override;
    // Background colour, background picture, then every visible child that meets
    // updateRect, each with its own rectangle as the clip.
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& localRect);
    // Repaints the children marked dirty.
    virtual void invalidateDirtyViews();
    // From children: rect is in this container's coordinates.
    void invalidRect(const CRect& rect) override;
    void invalid() override;

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

    CLASS_METHODS_NOCOPY(CViewContainer, CView)

  protected:
    // Forgets a child that goes away while it receives the mouse.
    void forgetMouseView(CView* view);

    std::vector<CView*> children;
    CColor backgroundColor{kBlackCColor};
    CPoint backgroundOffset;
    CView* mouseDownView{nullptr};
};

} // namespace VSTGUI
