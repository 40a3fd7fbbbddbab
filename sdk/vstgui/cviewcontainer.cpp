/*
 * Passes drawing, mouse events and repaint requests between a parent and the child views. The
 * container's origin is subtracted on the way down and added on the way up. A press is offered to
 * the children from the top one downward, and the child that handles it stays in mouseDownView to
 * receive the moves and the release. Drawing, repainting and pressing walk a copy of the child
 * list, so a callback may change the real one.
 */
#include "vstgui/cviewcontainer.h"

#include "vstgui/cbitmap.h"
#include "vstgui/ccontrol.h"
#include "vstgui/cdrawcontext.h"
#include "vstgui/cframe.h"

#include <algorithm>

namespace VSTGUI
{

CViewContainer::CViewContainer(const CRect& size, CFrame* frame, CBitmap* background) : CView(size)
{
    // With a frame given here, getFrame answers before any attached call, so addView attaches new
    // children at once.
    parentFrame = frame;
    if (background)
        setBackground(background);
}

CViewContainer::~CViewContainer()
{
    removeAll(true);
}

bool CViewContainer::addView(CView* view)
{
    return addView(view, nullptr);
}

bool CViewContainer::addView(CView* view, CView* before)
{
    if (!view || isChild(view))
        return false;
    // A null before is never in the list, so the search ends at end() and view goes on top.
    auto position = std::find(children.begin(), children.end(), before);
    children.insert(position, view);
    // Without a frame the child stays detached until attached() passes the link on.
    if (getFrame())
        view->attached(this);
    view->invalid();
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    auto position = std::find(children.begin(), children.end(), view);
    if (position == children.end())
        return false;
    // Asked for while the child still has its parent link, which the request needs to travel
    // upward.
    view->invalid();
    children.erase(position);
    // Cleared before the reference is given up, so a later move or release cannot reach a deleted
    // child.
    forgetMouseView(view);
    if (view->isAttached())
        view->removed(this);
    if (withForget)
        view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget)
{
    mouseDownView = nullptr;
    while (!children.empty())
    {
        CView* view = children.back();
        // The child leaves the list before its callbacks run, and the loop reads the list afresh
        // each round.
        children.pop_back();
        if (view->isAttached())
            view->removed(this);
        if (withForget)
            view->forget();
    }
    return true;
}

bool CViewContainer::isChild(CView* view) const
{
    return view && std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int32 index) const
{
    if (index < 0 || index >= getNbViews())
        return nullptr;
    return children[static_cast<size_t>(index)];
}

bool CViewContainer::changeViewZOrder(CView* view, int32 newIndex)
{
    auto position = std::find(children.begin(), children.end(), view);
    if (newIndex < 0 || position == children.end())
        return false;
    children.erase(position);
    // The index counts positions after the erase. For A, B, C, moving A to 1 gives B, A, C, and
    // moving it to 9 is cut to 2 and gives B, C, A.
    const auto index = std::min(static_cast<size_t>(newIndex), children.size());
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), view);
    invalidRect(view->getViewSize()); // repaint only: the view's dirty state stays
    return true;
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const
{
    CPoint local(where);
    local.offset(-size.left, -size.top);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        CView* view = *it;
        if (!view->isVisible() || !view->getMouseableArea().pointInside(local))
            continue;
        if (deep)
        {
            if (auto* container = dynamic_cast<CViewContainer*>(view))
            {
                // The nested call expects its parent's coordinates, which are local here. When
                // nothing inside is hit, the nested container itself is the answer.
                if (CView* inner = container->getViewAt(local, true))
                    return inner;
            }
        }
        return view;
    }
    return nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& color)
{
    backgroundColor = color;
    setDirty();
}

void CViewContainer::draw(CDrawContext* context)
{
    CRect whole(size);
    drawRect(context, whole);
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
    const CPoint oldOffset = context->getOffset();
    CRect oldClip;
    context->getClipRect(oldClip);

    // The clip and updateRect are in the parent's coordinates, so both limits apply before the
    // shift. For a container at (100, 50, 300, 150), an update of (0, 0, 150, 100) is cut to (100,
    // 50, 150, 100) and becomes (0, 0, 50, 50).
    CRect local(updateRect);
    local.bound(oldClip);
    local.bound(size);
    local.offset(-size.left, -size.top);
    context->setOffset(oldOffset + size.getTopLeft());
    if (!local.isEmpty())
    {
        context->setClipRect(local);
        drawBackgroundRect(context, local);
        const std::vector<CView*> current(children); // a draw may reorder the children
        for (CView* view : current)
        {
            if (!view->isVisible() || !view->checkUpdate(local))
                continue;
            CRect clip(view->getViewSize());
            clip.bound(local);
            context->setClipRect(clip);
            view->drawRect(context, clip);
        }
    }
    // The offset goes back first, since the old clip was read under the old offset.
    context->setOffset(oldOffset);
    context->setClipRect(oldClip);
    setDirty(false);
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& localRect)
{
    if (backgroundColor.alpha > 0)
    {
        context->setDrawMode(kAliasing);
        context->setFillColor(backgroundColor);
        context->drawRect(localRect, kDrawFilled);
    }
    // Placed by the container's full size, not by localRect, so a partial repaint does not shift
    // the picture.
    if (background)
        background->draw(context, CRect(0, 0, size.getWidth(), size.getHeight()), backgroundOffset);
}

void CViewContainer::invalidateDirtyViews()
{
    if (!isVisible())
        return;
    // Repainting the whole container covers its children too, so there is no need to descend. The
    // qualified call asks for this container's own flag only.
    if (CView::isDirty())
    {
        invalid();
        return;
    }
    const std::vector<CView*> current(children);
    for (CView* view : current)
    {
        if (!view->isVisible())
            continue;
        if (auto* container = dynamic_cast<CViewContainer*>(view))
            container->invalidateDirtyViews();
        else if (view->isDirty())
            view->invalid();
    }
}

void CViewContainer::invalidRect(const CRect& rect)
{
    // A child reaching past the edge is cut off: in a container at (100, 50, 300, 150), the
    // rectangle (180, 10, 250, 30) becomes (280, 60, 350, 80) and then (280, 60, 300, 80).
    CRect inParent(rect);
    inParent.offset(size.left, size.top);
    inParent.bound(size);
    if (!inParent.isEmpty())
        CView::invalidRect(inParent);
}

void CViewContainer::invalid()
{
    setDirty(false);
    // The base version would pass size, which is in the parent's coordinates, and invalidRect
    // would add the origin a second time.
    invalidRect(CRect(0, 0, size.getWidth(), size.getHeight()));
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    CPoint local(where);
    local.offset(-size.left, -size.top);
    const std::vector<CView*> current(children);
    for (auto it = current.rbegin(); it != current.rend(); ++it)
    {
        CView* view = *it;
        if (!view->isVisible() || !view->getMouseEnabled() || !view->hitTest(local, buttons))
            continue;
        // The listener sees right clicks and modified clicks first and may take them.
        auto* control = dynamic_cast<CControl*>(view);
        if (control && control->getListener() &&
            (buttons & (kRButton | kShift | kControl | kAlt | kApple)))
        {
            // A click taken by the listener sets no mouseDownView, so no moves or release follow
            // from it.
            if (control->getListener()->controlModifierClicked(control, buttons) != 0)
                return kMouseEventHandled;
        }
        CBaseObjectGuard guard(view);
        // Each child gets its own copy, so a handler that alters the point does not affect the
        // next child.
        CPoint viewWhere(local);
        const CMouseEventResult result = view->onMouseDown(viewWhere, buttons);
        if (result != kMouseEventNotHandled && result != kMouseEventNotImplemented)
        {
            // The handler may have removed its own view, and only a view that is still a child may
            // be remembered. Results other than kMouseEventHandled end the search without a
            // capture.
            if (result == kMouseEventHandled && isChild(view))
                mouseDownView = view;
            return result;
        }
        // A view that is not transparent blocks those below it even when it leaves the click
        // unhandled.
        if (!view->getTransparency())
            return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    CView* view = mouseDownView;
    CBaseObjectGuard guard(view);
    CPoint local(where);
    local.offset(-size.left, -size.top);
    view->onMouseUp(local, buttons);
    mouseDownView = nullptr;
    return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    CView* view = mouseDownView;
    CBaseObjectGuard guard(view);
    CPoint local(where);
    local.offset(-size.left, -size.top);
    const CMouseEventResult result = view->onMouseMoved(local, buttons);
    // kMouseEventNotImplemented keeps the capture, so a view that ignores moves still gets its
    // release. Other results besides handled end the drag.
    if (result != kMouseEventHandled && result != kMouseEventNotImplemented)
    {
        mouseDownView = nullptr;
        return kMouseEventNotHandled;
    }
    return kMouseEventHandled;
}

bool CViewContainer::attached(CView* parent)
{
    // The container's own links come first, because each child takes its frame from this one.
    CView::attached(parent);
    for (CView* view : children)
        view->attached(this);
    return true;
}

bool CViewContainer::removed(CView* parent)
{
    mouseDownView = nullptr;
    // Children are detached while this container still has its links. They stay in the list, so a
    // later attached() connects them again.
    for (CView* view : children)
        view->removed(this);
    return CView::removed(parent);
}

void CViewContainer::forgetMouseView(CView* view)
{
    if (mouseDownView == view)
        mouseDownView = nullptr;
}

} // namespace VSTGUI
