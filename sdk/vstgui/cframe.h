// The root of a view tree, shown in a child window of the host's window. It dispatches the
// window's mouse events, repaints what its views invalidate, and passes edit gestures on to
// the editor that owns it.
//
// A press that a view takes is tracked to the release of the same button: the view gets
// the moves and that release. Presses and releases of other buttons in between belong to
// the drag and reach no view, so that the drag's gesture stays one gesture; the drag's own
// button pressed again means its release was lost, and the drag ends there as released.
// A press or a release names the one button that changed (with the modifiers).
//
// Key presses go to the modal view alone, and the window takes them only while one is set:
// otherwise the keys typed over the window are the host's, for its shortcuts.
#pragma once

#include "vstgui/cviewcontainer.h"

#include <list>

namespace VSTGUI
{

class CFrame;
class CNewFileSelector;
class IPlatformFrame;

// The frame's owner: the plug-in's editor.
class VSTGUIEditorInterface
{
  public:
    virtual ~VSTGUIEditorInterface() = default;
    virtual void doIdleStuff() {}
    virtual int32 getKnobMode() const { return -1; }
    virtual void beginEdit(int32 /*index*/) {}
    virtual void endEdit(int32 /*index*/) {}
    virtual CFrame* getFrame() const { return frame; }

  protected:
    VSTGUIEditorInterface() = default;
    CFrame* frame{nullptr};
};

class CFrame : public CViewContainer
{
  public:
    // With a parent window (an X11 Window id) the frame opens its own child window in it;
    // without one it lives off-screen and is drawn through drawRect only.
    CFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // Repaints the views marked dirty; called by the editor's timer.
    virtual void idle();

    // A modal view receives every mouse event and key press while it is set. The frame shows
    // it above all other views and holds a reference of its own while it is set. Fails while
    // another modal view is set.
    virtual bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }

    virtual void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }

    // The pointer in frame coordinates: asked of the window, else the last mouse event's.
    virtual bool getCurrentMouseLocation(CPoint& where) const;

    virtual void beginEdit(int32 index);
    virtual void endEdit(int32 index);

    bool getSize(CRect* size) const;
    bool getSize(CRect& size) const;
    virtual bool setSize(CCoord width, CCoord height);

    VSTGUIEditorInterface* getEditor() const { return editor; }
    void* getSystemWindow() const;
    IPlatformFrame* getPlatformFrame() const { return platformFrame; }
    CFrame* getFrame() const override { return const_cast<CFrame*>(this); }

    void invalidRect(const CRect& rect) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    // The modal view's answer; -1 when none is set.
    int32 onKeyDown(VstKeyCode& keyCode) override;

    // Called by views leaving the tree, so that no pointer to them stays behind.
    void onViewRemoved(CView* view);

    // File dialogs opened for this frame end when the frame goes away.
    void registerFileSelector(CNewFileSelector* selector);
    void unregisterFileSelector(CNewFileSelector* selector);

    CLASS_METHODS_NOCOPY(CFrame, CViewContainer)

  private:
    // To the modal view while one is set, else to the view under the pointer.
    CMouseEventResult dispatchMouseDown(CPoint& where, const CButtonState& buttons);
    // The window takes key presses exactly while a modal view is set.
    void updateKeyPresses();

    VSTGUIEditorInterface* editor;
    IPlatformFrame* platformFrame{nullptr};
    CView* modalView{nullptr};
    CView* focusView{nullptr};
    CPoint lastMouseLocation;
    int32 trackedButton{0}; // the button of the press that mouseDownView follows
    std::list<CNewFileSelector*> fileSelectors;
};

} // namespace VSTGUI
