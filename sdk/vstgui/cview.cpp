/*
 * Supplies the default behaviour of a view: it paints its background bitmap, leaves mouse and key
 * events unhandled, and passes repaint requests up the chain of parents. attached sets the links
 * to parent and frame that those requests rely on, and removed clears them; without a parent, a
 * repaint request is dropped.
 */
#include "vstgui/cview.h"

#include "vstgui/cbitmap.h"
#include "vstgui/cdrawcontext.h"
#include "vstgui/cframe.h"

namespace VSTGUI
{

CView::CView(const CRect& size) : size(size), mouseableArea(size) {}

// The copy takes its own reference to the shared bitmap but starts detached, with null parent and
// frame.
CView::CView(const CView& v)
    : CBaseObject(v), size(v.size), mouseableArea(v.mouseableArea), background(v.background),
      dirty(v.dirty), mouseEnabled(v.mouseEnabled), transparent(v.transparent), visible(v.visible),
      alphaValue(v.alphaValue)
{
    if (background)
        background->remember();
}

CView::~CView()
{
    if (background)
        background->forget();
}

void CView::draw(CDrawContext* context)
{
    if (background)
        background->draw(context, size);
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/)
{
    draw(context);
    setDirty(false);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

int32 CView::onKeyDown(VstKeyCode&)
{
    return -1;
}

bool CView::hitTest(const CPoint& where, const CButtonState&)
{
    return mouseableArea.pointInside(where);
}

void CView::invalidRect(const CRect& rect)
{
    if (parentView && visible)
        parentView->invalidRect(rect);
}

void CView::setVisible(bool state)
{
    if (visible == state)
        return;
    if (state)
    {
        visible = true;
        invalid();
    }
    else
    {
        // Must precede clearing the flag, since invalidRect ignores a hidden view and the old
        // picture would stay on screen.
        invalid();
        visible = false;
    }
}

void CView::setAlphaValue(float alpha)
{
    if (alphaValue != alpha)
    {
        alphaValue = alpha;
        invalid();
    }
}

void CView::setViewSize(const CRect& rect, bool invalidate)
{
    if (size == rect)
        return;
    if (invalidate)
        invalidRect(size);
    // Compared before size changes; a mouseable area that was set apart from the view's rectangle
    // stays where it is.
    if (mouseableArea == size)
        mouseableArea = rect;
    size = rect;
    if (invalidate)
        setDirty();
}

void CView::setBackground(CBitmap* newBackground)
{
    // Taking the new reference first keeps the bitmap alive when the same one is set again.
    if (newBackground)
        newBackground->remember();
    if (background)
        background->forget();
    background = newBackground;
    setDirty();
}

bool CView::attached(CView* parent)
{
    parentView = parent;
    parentFrame = parent ? parent->getFrame() : nullptr;
    return true;
}

bool CView::removed(CView* /*parent*/)
{
    // The frame is told while the parent links are still set.
    if (parentFrame)
        parentFrame->onViewRemoved(this);
    parentView = nullptr;
    parentFrame = nullptr;
    return true;
}

VSTGUIEditorInterface* CView::getEditor() const
{
    CFrame* frame = getFrame();
    return frame ? frame->getEditor() : nullptr;
}

CPoint& CView::localToFrame(CPoint& point) const
{
    CFrame* frame = getFrame();
    // Starts at the parent, so the view's own origin is not added: with containers at (10, 20)
    // inside (100, 50), point (3, 4) becomes (113, 74).
    for (CView* parent = getParentView(); parent && parent != frame;
         parent = parent->getParentView())
        point.offset(parent->getViewSize().left, parent->getViewSize().top);
    return point;
}

} // namespace VSTGUI
