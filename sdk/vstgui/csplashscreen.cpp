/*
 * Shows a picture as the frame's modal view on a left click and takes it away on a left click on
 * the picture. CSplashScreen is the clickable area and holds one CSplashScreenView for its whole
 * life; that view passes its click back through unSplash. The value changes and the listener is
 * called only after setModalView has put the view up or taken it down.
 */
#include "vstgui/csplashscreen.h"

#include "vstgui/cbitmap.h"
#include "vstgui/cframe.h"

namespace VSTGUI
{
namespace
{

// The picture shown by a splash screen.
class CSplashScreenView : public CControl
{
  public:
    CSplashScreenView(const CRect& size, CBitmap* background, CSplashScreen* splash,
                      const CPoint& offset)
        : CControl(size, nullptr, 0, background), splash(splash), offset(offset)
    {
    }

    void draw(CDrawContext* context) override
    {
        if (background)
            background->draw(context, size, offset);
        setDirty(false);
    }

    CMouseEventResult onMouseDown(CPoint&, const CButtonState& buttons) override
    {
        if (!(buttons & kLButton))
            return kMouseEventNotHandled;
        splash->unSplash();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }

    CLASS_METHODS(CSplashScreenView, CControl)

  private:
    // Held without a reference, since the splash screen owns this view and a counted pointer back
    // would form a cycle.
    CSplashScreen* splash;
    CPoint offset;
};

} // namespace

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, int32 tag,
                             CBitmap* background, const CRect& toDisplay, const CPoint& offset)
    : CControl(size, listener, tag, background), toDisplay(toDisplay), offset(offset),
      modalView(new CSplashScreenView(toDisplay, background, this, offset))
{
}

// The copy gets a picture view of its own, whose clicks reach the copy and not the source.
CSplashScreen::CSplashScreen(const CSplashScreen& s)
    : CControl(s), toDisplay(s.toDisplay), offset(s.offset),
      modalView(new CSplashScreenView(s.toDisplay, s.background, this, s.offset))
{
}

CSplashScreen::~CSplashScreen()
{
    // The frame has to let go of the view before the reference owned here is dropped.
    if (CFrame* frame = modalView->getFrame())
    {
        if (frame->getModalView() == modalView)
            frame->setModalView(nullptr);
    }
    modalView->forget();
}

void CSplashScreen::draw(CDrawContext*)
{
    setDirty(false);
}

bool CSplashScreen::hitTest(const CPoint& where, const CButtonState& buttons)
{
    return CControl::hitTest(where, buttons) && (buttons & kLButton);
}

CMouseEventResult CSplashScreen::onMouseDown(CPoint&, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    CFrame* frame = getFrame();
    // When the frame refuses the view, the value stays as it was and the listener hears nothing.
    if (frame && frame->setModalView(modalView))
    {
        value = getMax();
        if (listener)
            listener->valueChanged(this);
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CSplashScreen::unSplash()
{
    CFrame* frame = getFrame();
    // A call while the picture is not shown ends here, so the listener is not told twice that it
    // was hidden.
    if (!frame || frame->getModalView() != modalView)
        return;
    frame->setModalView(nullptr);
    value = getMin();
    if (listener)
        listener->valueChanged(this);
}

} // namespace VSTGUI
