/*
 * Routes mouse and key events either to the modal view or through CViewContainer's own dispatch,
 * and keeps raw pointers to the views involved. A press runs through dispatchMouseDown(), and
 * trackedButton then decides which later presses and releases count. Handlers may remove the very
 * view they run in, so a guard holds the modal view during a call and onViewRemoved() clears the
 * pointers. The platform window is optional, and code that uses it tests for null first.
 */
#include "vstgui/cframe.h"

#include "vstgui/cfileselector.h"
#include "vstgui/platformframe.h"

namespace VSTGUI
{

CFrame::CFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor)
    : CViewContainer(size), editor(editor)
{
    parentFrame = this;
    if (parentWindow)
        platformFrame = createX11PlatformFrame(this, parentWindow, size);
}

CFrame::~CFrame()
{
    // A copy is walked because a selector that unregisters itself during cancel() changes
    // fileSelectors.
    const std::list<CNewFileSelector*> selectors(fileSelectors);
    for (CNewFileSelector* selector : selectors)
        selector->cancel();
    // The views go before the platform window, since taking off the modal view still calls
    // setWantsKeyPresses() on it.
    setModalView(nullptr);
    focusView = nullptr;
    removeAll(true);
    delete platformFrame;
    platformFrame = nullptr;
}

void CFrame::idle()
{
    invalidateDirtyViews();
    if (platformFrame)
        platformFrame->update();
}

bool CFrame::setModalView(CView* view)
{
    if (view && modalView)
        return false;
    if (modalView)
    {
        // modalView is cleared first, so that onViewRemoved() finds no match and callbacks run
        // during the removal already see the slot free.
        CView* old = modalView;
        modalView = nullptr;
        removeView(old, true);
    }
    if (view)
    {
        // This reference lasts while the view is shown and is given up by removeView(old, true);
        // if addView() refuses, it is returned at once.
        view->remember();
        if (!addView(view))
        {
            view->forget();
            return false;
        }
        modalView = view;
    }
    updateKeyPresses();
    return true;
}

void CFrame::updateKeyPresses()
{
    if (platformFrame)
        platformFrame->setWantsKeyPresses(modalView != nullptr);
}

void CFrame::setFocusView(CView* view)
{
    if (view == focusView)
        return;
    CView* old = focusView;
    focusView = view;
    if (old)
        old->looseFocus();
    // The field is read again instead of view, as looseFocus() may have removed view from the
    // tree, which resets focusView to null.
    if (focusView)
        focusView->takeFocus();
}

bool CFrame::getCurrentMouseLocation(CPoint& where) const
{
    if (platformFrame && platformFrame->getCurrentMouseLocation(where))
        return true;
    where = lastMouseLocation;
    return true;
}

void CFrame::beginEdit(int32 index)
{
    if (editor)
        editor->beginEdit(index);
}

void CFrame::endEdit(int32 index)
{
    if (editor)
        editor->endEdit(index);
}

bool CFrame::getSize(CRect* rect) const
{
    if (!rect)
        return false;
    *rect = size;
    return true;
}

bool CFrame::getSize(CRect& rect) const
{
    return getSize(&rect);
}

bool CFrame::setSize(CCoord width, CCoord height)
{
    if (width == size.getWidth() && height == size.getHeight())
        return false;
    CRect newSize(size.left, size.top, size.left + width, size.top + height);
    if (platformFrame)
        platformFrame->setSize(newSize);
    setViewSize(newSize, false);
    setMouseableArea(newSize);
    invalid();
    return true;
}

void* CFrame::getSystemWindow() const
{
    return platformFrame ? platformFrame->getWindowHandle() : nullptr;
}

void CFrame::invalidRect(const CRect& rect)
{
    if (!platformFrame || !isVisible())
        return;
    CRect bounded(rect);
    // Clipped against an origin of 0, 0 wherever size lies: in a 100 by 50 frame, (90, 40, 120,
    // 60) becomes (90, 40, 100, 50).
    bounded.bound(CRect(0, 0, size.getWidth(), size.getHeight()));
    if (!bounded.isEmpty())
        platformFrame->invalidRect(bounded);
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    lastMouseLocation = where;
    if (mouseDownView)
    {
        if (!(buttons & trackedButton))
            return kMouseEventHandled; // another button, part of the drag
        // The drag's own button again: the release in between never came.
        CViewContainer::onMouseUp(where, CButtonState(trackedButton | buttons.getModifierState()));
    }
    mouseDownView = nullptr;
    const CMouseEventResult result = dispatchMouseDown(where, buttons);
    // The lowest button, should a press name several.
    const int32 pressed = buttons.getButtonState();
    // pressed & -pressed keeps the lowest set bit, so 6 gives 2; 0 means that no view follows this
    // press.
    trackedButton = mouseDownView ? (pressed & -pressed) : 0;
    return result;
}

CMouseEventResult CFrame::dispatchMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!modalView)
        return CViewContainer::onMouseDown(where, buttons);
    CView* view = modalView;
    CBaseObjectGuard guard(view);
    if (!view->isVisible() || !view->getMouseEnabled())
        return kMouseEventNotHandled;
    const CMouseEventResult result = view->onMouseDown(where, buttons);
    // The handler may have closed the modal view, and only one that is still a child may be
    // tracked.
    if (result == kMouseEventHandled && isChild(view))
        mouseDownView = view;
    return result;
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    lastMouseLocation = where;
    if (mouseDownView && !(buttons & trackedButton))
        return kMouseEventHandled; // another button's release: the drag goes on
    // Without a drag the modal view gets the release even if it never saw the press, as when that
    // press opened it; a drag begun earlier stays with its own view.
    if (modalView && !mouseDownView)
    {
        CView* view = modalView;
        CBaseObjectGuard guard(view);
        return view->onMouseUp(where, buttons);
    }
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    lastMouseLocation = where;
    if (modalView && !mouseDownView)
    {
        CView* view = modalView;
        CBaseObjectGuard guard(view);
        return view->onMouseMoved(where, buttons);
    }
    return CViewContainer::onMouseMoved(where, buttons);
}

int32 CFrame::onKeyDown(VstKeyCode& keyCode)
{
    if (!modalView)
        return -1;
    CView* view = modalView;
    CBaseObjectGuard guard(view);
    return view->onKeyDown(keyCode);
}

void CFrame::onViewRemoved(CView* view)
{
    forgetMouseView(view);
    if (focusView == view)
        focusView = nullptr;
    if (modalView == view)
    {
        // Reached when the modal view leaves by another way than setModalView(), so the window
        // must stop taking keys here too.
        modalView = nullptr;
        updateKeyPresses();
    }
}

void CFrame::registerFileSelector(CNewFileSelector* selector)
{
    fileSelectors.push_back(selector);
}

void CFrame::unregisterFileSelector(CNewFileSelector* selector)
{
    fileSelectors.remove(selector);
}

} // namespace VSTGUI
