// A two-dimensional pad with any number of handles, each carrying an x, a y and a z value
// under tags of its own, and directional links between handles.
//
// A handle's x runs from 0 at the left to 1 at the right; its y is kept top-based (0 at
// the top) and reported as 1 - y, so that the reported vertical value grows upward. z is 1
// while the handle is pressed and 0 otherwise. A negative tag means "no value".
//
// Values leave the pad only as the control value-changed message (sendValueMessage), one
// per tag that moved; the listener hears of the gesture (controlBeginEdit, controlEndEdit)
// but never of a value. setValueForTag is the way in and sends nothing.
//
// A link from handle a to handle b draws a line between them and, for the following
// types, makes b move by the same amount as a when a is dragged:
//   1 solid line, follows     2 dashed line, follows
//   3 solid line, stays       4 dashed line, stays      other types: no line, follows
// A follower that would leave 0..1 holds the whole move back.
#pragma once

#include "controls/CQMControl.h"

#include "vstgui/ccolor.h"
#include "vstgui/cpoint.h"

#include <list>
#include <map>

namespace VSTGUI
{
class CDrawContext;
}

class CMultiXYControl : public CQMControl
{
  public:
    // One handle: a bitmap drawn at the handle's place, or nothing without one. Owned by
    // exactly one control, which deletes it.
    class CSliderHandle
    {
      public:
        // Remembers the bitmap; the handle's rectangle is the bitmap's size (empty without).
        CSliderHandle(VSTGUI::int32 tagX, VSTGUI::int32 tagY, VSTGUI::int32 tagZ,
                      VSTGUI::CBitmap* bitmap);
        // The same values and tags, sharing the bitmap (one more reference).
        CSliderHandle(const CSliderHandle& other);
        CSliderHandle& operator=(const CSliderHandle&) = delete;
        virtual ~CSliderHandle();

        // where: the handle's rectangle in the control's parent coordinates.
        virtual void draw(VSTGUI::CDrawContext* context, const VSTGUI::CRect& where);
        // Stored as given; y top-based.
        virtual void setX(float value);
        virtual void setY(float value);
        virtual void setZ(float value);
        // The first of tagX, tagY, tagZ that equals tag takes value (y as 1 - value); true
        // when a stored value changed.
        virtual bool setValueForTag(VSTGUI::int32 tag, float value);
        // x, 1 - y or z by the same order; 0 for a tag the handle does not carry.
        virtual float getValueForTag(VSTGUI::int32 tag) const;
        virtual void getRect(VSTGUI::CRect& out) const;
        virtual double getWidth() const;
        virtual double getHeight() const;
        virtual void setMode(VSTGUI::int32 newMode);
        // A handle of the same kind and values, for a copy of the control.
        virtual CSliderHandle* newCopy() const;

        float x{0.f};
        float y{0.f};
        float z{0.f};
        VSTGUI::int32 tagX;
        VSTGUI::int32 tagY;
        VSTGUI::int32 tagZ;
        VSTGUI::CBitmap* bitmap;
        VSTGUI::int32 mode{3}; // kept for callers; nothing here reads it
        VSTGUI::CRect rect;    // in the handle's own coordinates, from (0, 0)
    };

    // A link that starts at some handle: its partner and the link type.
    struct HandleLink
    {
        CSliderHandle* partner;
        VSTGUI::int32 type;
    };

    // The control's own tag is tagX + 500. With a handle bitmap a first handle carrying the
    // three tags is made, and the travels are the size less the bitmap's size; without one
    // there is no handle and the travels are the whole size.
    CMultiXYControl(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                    VSTGUI::int32 tagX, VSTGUI::int32 tagY, VSTGUI::int32 tagZ,
                    VSTGUI::CBitmap* background = nullptr, VSTGUI::CBitmap* handleBitmap = nullptr);
    // A copy with handles of its own (copied with their newCopy) and the same links
    // between them; no drag is in progress in the copy.
    CMultiXYControl(const CMultiXYControl& other);
    ~CMultiXYControl() override;

    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where,
                                        const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;

    // The handle with the tag takes the value; a change marks the control dirty. Nothing is
    // sent: this is how values come in.
    void setValueForTag(VSTGUI::int32 tag, float value) override;
    float getValueForTag(VSTGUI::int32 tag) const override;
    bool hasTag(VSTGUI::int32 tag) const override;
    // Every handle's tags that are 0 or above.
    std::set<VSTGUI::int32> getTags() const override;

    // The gesture of a drag: the listener, then the frame's focus and an edit for each of
    // the handle's tags that are 0 or above (x, y, z in that order).
    virtual void beginEditHandle(CSliderHandle* handle);
    virtual void endEditHandle(CSliderHandle* handle);
    // The first handle in list order under where: its x and y tags written out, true.
    virtual bool findHandleAt(const VSTGUI::CPoint& where, VSTGUI::int32* tagX,
                              VSTGUI::int32* tagY) const;
    // A new bitmap handle at the end of the list; without a bitmap the first handle's is
    // used. The travels stay as they are.
    virtual void addHandle(VSTGUI::int32 tagX, VSTGUI::int32 tagY, VSTGUI::int32 tagZ,
                           VSTGUI::CBitmap* bitmap = nullptr);
    virtual void replaceTag(VSTGUI::int32 oldTag, VSTGUI::int32 newTag);
    // The handle before handle in the list; null for the first or an unknown one.
    virtual CSliderHandle* previousHandle(CSliderHandle* handle) const;
    // Whether followers moved by a drag report their values too.
    virtual void setSendMessages(bool on);
    // Replaces the link from the handle with tagA to the one with tagB; type 0 only
    // removes it. Nothing happens when either tag is unknown.
    virtual void setLink(VSTGUI::int32 tagA, VSTGUI::int32 tagB, VSTGUI::int32 type);
    virtual void setLineColor(const VSTGUI::CColor& color);
    // out untouched when no handle carries the tag.
    virtual void getHandleRectForTag(VSTGUI::int32 tag, VSTGUI::CRect& out) const;
    // The handle's rectangle in the control's parent coordinates: value 0 puts its left
    // (top) edge on the bounds' left (top) edge, value 1 its right (bottom) edge on theirs.
    virtual void getHandleRect(CSliderHandle* handle, VSTGUI::CRect& out) const;
    virtual void getHandleCenter(CSliderHandle* handle, VSTGUI::CPoint& out) const;
    // The area a handle moves in: the control's rectangle.
    virtual VSTGUI::CRect getBounds(CSliderHandle* handle) const;
    // A distance in pixels of the handle's top-left corner from the control's, as a value:
    // the distance over the travel. Without room to travel the handle keeps its value.
    virtual float xToValue(CSliderHandle* handle, double px) const;
    virtual float yToValue(CSliderHandle* handle, double py) const;
    // Where a drag moves the grabbed handle; descendants may do more there.
    virtual void setHandleX(CSliderHandle* handle, float value);
    virtual void setHandleY(CSliderHandle* handle, float value);
    virtual void setHandleZ(CSliderHandle* handle, float value);
    // The line of a link of type 1 to 4, between the handles' centres one pixel up, in the
    // colour and width that draw set.
    virtual void drawLink(VSTGUI::CDrawContext* context, CSliderHandle* a, CSliderHandle* b,
                          VSTGUI::int32 type);
    // Edges included.
    virtual bool hitTestHandle(CSliderHandle* handle, VSTGUI::CPoint where) const;
    // The first handle in list order that carries tag; null for a negative tag.
    virtual CSliderHandle* findHandleByTag(VSTGUI::int32 tag) const;

    CLASS_METHODS(CMultiXYControl, CQMControl)

  protected:
    // How far all of a handle's followers can move together along one axis and stay in
    // 0..1, applied to delta; 0 when they cannot all be inside at once.
    float limitFollowersMove(CSliderHandle* handle, float delta, float CSliderHandle::*axis) const;
    // Every link, then every handle in list order (so the last one lies on top), then the
    // pad marked clean: the end of every pad's draw.
    void drawLinksAndHandles(VSTGUI::CDrawContext* context);

    double width;
    double height;
    double xTravel;
    double yTravel;
    VSTGUI::CPoint grabOffset;
    VSTGUI::CColor lineColor{VSTGUI::kWhiteCColor};
    CSliderHandle* activeHandle{nullptr};
    float startX{0.f};
    float startY{0.f};
    std::list<CSliderHandle*> handles; // drawing order; the last one is hit first
    bool sendMessages{false};
    std::map<CSliderHandle*, std::list<HandleLink>> handleLinks;
};

// The pad with vector-drawn handles: stroked ellipses in colours of their own.
class CVMultiXYControl : public CMultiXYControl
{
  public:
    class CVSliderHandle : public CMultiXYControl::CSliderHandle
    {
      public:
        // No bitmap and no size: the owner sizes it.
        CVSliderHandle(VSTGUI::int32 tagX, VSTGUI::int32 tagY, VSTGUI::int32 tagZ);

        // The ellipse inscribed in where, stroked in frameColor with lineWidth; the
        // context's colours and line width are left as they were.
        void draw(VSTGUI::CDrawContext* context, const VSTGUI::CRect& where) override;
        CSliderHandle* newCopy() const override;

        virtual void setWidth(double w);
        virtual void setHeight(double h);
        virtual void setSize(double side);
        virtual void setFillColor(const VSTGUI::CColor& color);
        virtual void setFrameColor(const VSTGUI::CColor& color);
        virtual void setExtraColor(const VSTGUI::CColor& color);

        double lineWidth{2.0};
        VSTGUI::CColor fillColor{VSTGUI::kWhiteCColor};
        VSTGUI::CColor frameColor{VSTGUI::kWhiteCColor};
        VSTGUI::CColor extraColor{VSTGUI::kWhiteCColor}; // for descendants' drawing
    };

    // One square first handle whose side is a tenth of the pad's width.
    CVMultiXYControl(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                     VSTGUI::int32 tagX, VSTGUI::int32 tagY, VSTGUI::int32 tagZ);

    // A new handle of zero size at the end of the list, for the caller to size. The
    // travels stay as they are.
    virtual CVSliderHandle* addVectorHandle(VSTGUI::int32 tagX, VSTGUI::int32 tagY,
                                            VSTGUI::int32 tagZ);
};
