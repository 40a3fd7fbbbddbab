// The base of everything shown in a frame: a rectangle in its parent's coordinates that
// draws itself and may answer the mouse.
#pragma once

#include "vstgui/cbuttonstate.h"
#include "vstgui/crect.h"
#include "vstgui/vstkeycode.h"

namespace VSTGUI
{

class CBitmap;
class CDrawContext;
class CFrame;
class VSTGUIEditorInterface;

class CView : public CBaseObject
{
  public:
    explicit CView(const CRect& size);
    CView(const CView& view);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    // Draws and marks the view clean; the context's clip is already the view's rectangle.
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);
    virtual bool checkUpdate(const CRect& updateRect) const { return updateRect.rectOverlap(size); }

    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = -1);
    // 1 when the view used the key press, -1 when it did not.
    virtual int32 onKeyDown(VstKeyCode& keyCode);

    virtual void setMouseEnabled(bool enable = true) { mouseEnabled = enable; }
    virtual bool getMouseEnabled() const { return mouseEnabled; }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    virtual CRect& getMouseableArea(CRect& rect) const { return rect = mouseableArea; }
    const CRect& getMouseableArea() const { return mouseableArea; }

    virtual void setDirty(bool dirty = true) { this->dirty = dirty; }
    virtual bool isDirty() const { return dirty; }
    // Asks the frame to repaint rect (in this view's parent coordinates).
    virtual void invalidRect(const CRect& rect);
    // Marks the view clean and asks for its whole rectangle to be repainted.
    virtual void invalid()
    {
        setDirty(false);
        invalidRect(size);
    }

    virtual void setVisible(bool state);
    bool isVisible() const { return visible; }
    // A transparent view lets an unhandled click through to the views below it.
    virtual void setTransparency(bool state) { transparent = state; }
    bool getTransparency() const { return transparent; }
    virtual void setAlphaValue(float alpha);
    float getAlphaValue() const { return alphaValue; }

    // Moves the mouseable area along when it was the old rectangle.
    virtual void setViewSize(const CRect& rect, bool invalid = true);
    virtual const CRect& getViewSize() const { return size; }
    CRect& getViewSize(CRect& rect) const { return rect = size; }
    CCoord getWidth() const { return size.getWidth(); }
    CCoord getHeight() const { return size.getHeight(); }

    // The view keeps one reference to its background.
    virtual void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return background; }

    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    bool isAttached() const { return parentView != nullptr; }
    CView* getParentView() const { return parentView; }
    virtual CFrame* getFrame() const { return parentFrame; }
    VSTGUIEditorInterface* getEditor() const;
    // Turns point, given in this view's coordinates (those of its container), into the
    // frame's by adding the origin of every container between the view and the frame.
    CPoint& localToFrame(CPoint& point) const;

    virtual void takeFocus() {}
    virtual void looseFocus() {}

    CLASS_METHODS(CView, CBaseObject)

  protected:
    CRect size;
    CRect mouseableArea;
    CFrame* parentFrame{nullptr};
    CView* parentView{nullptr};
    CBitmap* background{nullptr};

  private:
    bool dirty{false};
    bool mouseEnabled{true};
    bool transparent{false};
    bool visible{true};
    float alphaValue{1.f};
};

} // namespace VSTGUI
