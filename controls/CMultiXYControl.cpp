/*
 * Keeps a list of handles on a pad, finds them by tag or by position, and turns mouse drags into
 * handle values. A press picks the active handle and opens an edit, each move converts the pointer
 * to values, limits the step by the linked followers and sends messages, and the release closes
 * the edit. Values from outside go through setValueForTag, which only stores them and marks the
 * pad dirty. The control owns its handles, while links merely point at them, so both must be
 * copied together. The vector pad reuses all of this and replaces only how handles are made, sized
 * and drawn.
 */
#include "controls/CMultiXYControl.h"

#include "vstgui/cbitmap.h"
#include "vstgui/cdrawcontext.h"
#include "vstgui/cframe.h"

#include <algorithm>

using namespace VSTGUI;

namespace
{

// Links of these types draw a line but leave the partner where it is.
bool partnerFollows(int32 type)
{
    return type != 3 && type != 4;
}

float clampUnit(float v)
{
    return std::min(1.f, std::max(0.f, v));
}

} // namespace

//------------------------------------------------------------------------------
// CMultiXYControl::CSliderHandle

CMultiXYControl::CSliderHandle::CSliderHandle(int32 tagX, int32 tagY, int32 tagZ, CBitmap* bitmap)
    : tagX(tagX), tagY(tagY), tagZ(tagZ), bitmap(bitmap)
{
    if (bitmap)
    {
        // The handle holds a reference of its own, given back in the destructor, so the bitmap
        // lives at least as long as the handle.
        bitmap->remember();
        rect = CRect(0, 0, bitmap->getWidth(), bitmap->getHeight());
    }
}

CMultiXYControl::CSliderHandle::CSliderHandle(const CSliderHandle& other)
    : x(other.x), y(other.y), z(other.z), tagX(other.tagX), tagY(other.tagY), tagZ(other.tagZ),
      bitmap(other.bitmap), mode(other.mode), rect(other.rect)
{
    // Each handle's destructor forgets the bitmap once, so a copy that shares it must add a
    // reference first.
    if (bitmap)
        bitmap->remember();
}

CMultiXYControl::CSliderHandle::~CSliderHandle()
{
    if (bitmap)
        bitmap->forget();
}

void CMultiXYControl::CSliderHandle::draw(CDrawContext* context, const CRect& where)
{
    if (bitmap)
        bitmap->draw(context, where, CPoint(0, 0), 1.f);
}

void CMultiXYControl::CSliderHandle::setX(float value)
{
    x = value;
}

void CMultiXYControl::CSliderHandle::setY(float value)
{
    y = value;
}

void CMultiXYControl::CSliderHandle::setZ(float value)
{
    z = value;
}

bool CMultiXYControl::CSliderHandle::setValueForTag(int32 tag, float value)
{
    float* stored = nullptr;
    if (tag == tagX)
        stored = &x;
    else if (tag == tagY)
    {
        stored = &y;
        // y is stored from the top: an incoming 0.25 is kept as 0.75, and getValueForTag turns it
        // back into 0.25.
        value = 1.f - value;
    }
    else if (tag == tagZ)
        stored = &z;
    // An exact comparison is enough: a repeated value reports no change, and the control is then
    // not marked dirty.
    if (!stored || *stored == value)
        return false;
    *stored = value;
    return true;
}

float CMultiXYControl::CSliderHandle::getValueForTag(int32 tag) const
{
    if (tag == tagX)
        return x;
    if (tag == tagY)
        return 1.f - y;
    if (tag == tagZ)
        return z;
    return 0.f;
}

void CMultiXYControl::CSliderHandle::getRect(CRect& out) const
{
    // This rectangle starts at (0, 0) and gives only the size; the control's getHandleRect moves
    // it to its place on the pad.
    out = rect;
}

double CMultiXYControl::CSliderHandle::getWidth() const
{
    return rect.getWidth();
}

double CMultiXYControl::CSliderHandle::getHeight() const
{
    return rect.getHeight();
}

void CMultiXYControl::CSliderHandle::setMode(int32 newMode)
{
    mode = newMode;
}

CMultiXYControl::CSliderHandle* CMultiXYControl::CSliderHandle::newCopy() const
{
    // Virtual, so that copying a control keeps each handle's real type although the list holds
    // base pointers.
    return new CSliderHandle(*this);
}

//------------------------------------------------------------------------------
// CMultiXYControl

CMultiXYControl::CMultiXYControl(const CRect& size, CControlListener* listener, int32 tagX,
                                 int32 tagY, int32 tagZ, CBitmap* background, CBitmap* handleBitmap)
    : CQMControl(size, listener, tagX + 500, background), width(size.right - size.left),
      height(size.bottom - size.top), xTravel(width), yTravel(height)
{
    if (handleBitmap)
    {
        handles.push_back(new CSliderHandle(tagX, tagY, tagZ, handleBitmap));
        // The travel is the room left for the handle's top-left corner: a pad 200 wide with a
        // bitmap 20 wide leaves 180.
        xTravel = width - handleBitmap->getWidth();
        yTravel = height - handleBitmap->getHeight();
    }
}

CMultiXYControl::CMultiXYControl(const CMultiXYControl& other)
    : CQMControl(other), width(other.width), height(other.height), xTravel(other.xTravel),
      yTravel(other.yTravel), grabOffset(other.grabOffset), lineColor(other.lineColor),
      startX(other.startX), startY(other.startY), sendMessages(other.sendMessages)
{
    // Sharing the handles would make both controls delete them: the copy gets its own,
    // and its links point at those.
    std::map<CSliderHandle*, CSliderHandle*> copies;
    // All handles are copied before any link, because a link's partner may stand later in the list
    // than the handle it starts from.
    for (CSliderHandle* handle : other.handles)
    {
        CSliderHandle* copy = handle->newCopy();
        copies[handle] = copy;
        handles.push_back(copy);
    }
    for (const auto& [from, links] : other.handleLinks)
    {
        // Both ends go through the map from old to new handle; a pointer taken over unchanged
        // would dangle once the other control is deleted.
        std::list<HandleLink>& copied = handleLinks[copies[from]];
        for (const HandleLink& link : links)
            copied.push_back({copies[link.partner], link.type});
    }
}

CMultiXYControl::~CMultiXYControl()
{
    // The links point at these same handles and own nothing, so this loop is the only place that
    // deletes them.
    for (CSliderHandle* handle : handles)
        delete handle;
}

//------------------------------------------------------------------------------
// Values by tag

CMultiXYControl::CSliderHandle* CMultiXYControl::findHandleByTag(int32 tag) const
{
    // Several handles may carry a negative tag for a value they lack, so such a tag must not match
    // the first of them.
    if (tag < 0)
        return nullptr;
    for (CSliderHandle* handle : handles)
        if (handle->tagX == tag || handle->tagY == tag || handle->tagZ == tag)
            return handle;
    return nullptr;
}

void CMultiXYControl::setValueForTag(int32 tag, float value)
{
    CSliderHandle* handle = findHandleByTag(tag);
    if (handle && handle->setValueForTag(tag, value))
        setDirty(true);
}

float CMultiXYControl::getValueForTag(int32 tag) const
{
    const CSliderHandle* handle = findHandleByTag(tag);
    // An unknown tag reads as 0, which the caller can't tell from a stored 0.
    return handle ? handle->getValueForTag(tag) : 0.f;
}

bool CMultiXYControl::hasTag(int32 tag) const
{
    return tag != 0 && findHandleByTag(tag) != nullptr;
}

std::set<int32> CMultiXYControl::getTags() const
{
    std::set<int32> tags;
    // The set merges duplicates, so a tag carried by two handles is listed once.
    for (const CSliderHandle* handle : handles)
        for (int32 tag : {handle->tagX, handle->tagY, handle->tagZ})
            if (tag >= 0)
                tags.insert(tag);
    return tags;
}

void CMultiXYControl::replaceTag(int32 oldTag, int32 newTag)
{
    CSliderHandle* handle = findHandleByTag(oldTag);
    if (!handle)
        return;
    // Only the first matching place of the first matching handle changes. The last branch needs no
    // test, since the lookup has already shown that one of the three tags matches.
    if (handle->tagX == oldTag)
        handle->tagX = newTag;
    else if (handle->tagY == oldTag)
        handle->tagY = newTag;
    else
        handle->tagZ = newTag;
}

//------------------------------------------------------------------------------
// Handles and links

void CMultiXYControl::addHandle(int32 tagX, int32 tagY, int32 tagZ, CBitmap* bitmap)
{
    // Only the pointer is borrowed from the first handle; the new handle takes its own reference.
    // With an empty list and no bitmap the handle has no size and draws nothing.
    if (!bitmap && !handles.empty())
        bitmap = handles.front()->bitmap;
    handles.push_back(new CSliderHandle(tagX, tagY, tagZ, bitmap));
}

CMultiXYControl::CSliderHandle* CMultiXYControl::previousHandle(CSliderHandle* handle) const
{
    // The search returns end() for an unknown handle, and that must be ruled out along with
    // begin() before stepping back.
    auto it = std::find(handles.begin(), handles.end(), handle);
    if (it == handles.end() || it == handles.begin())
        return nullptr;
    return *std::prev(it);
}

void CMultiXYControl::setSendMessages(bool on)
{
    sendMessages = on;
}

void CMultiXYControl::setLink(int32 tagA, int32 tagB, int32 type)
{
    CSliderHandle* a = findHandleByTag(tagA);
    CSliderHandle* b = findHandleByTag(tagB);
    if (!a || !b)
        return;
    // Indexing the map creates an empty list when the handle had no links yet; the check further
    // down removes it again if nothing was added.
    std::list<HandleLink>& links = handleLinks[a];
    auto existing = std::find_if(links.begin(), links.end(),
                                 [b](const HandleLink& link) { return link.partner == b; });
    // The old link goes first, so there is at most one link from a to b, and a change of type
    // moves it to the end of the list.
    if (existing != links.end())
        links.erase(existing);
    if (type != 0)
        links.push_back({b, type});
    if (links.empty())
        handleLinks.erase(a);
    setDirty(true);
}

void CMultiXYControl::setLineColor(const CColor& color)
{
    lineColor = color;
    setDirty(true);
}

//------------------------------------------------------------------------------
// Geometry

CRect CMultiXYControl::getBounds(CSliderHandle* /*handle*/) const
{
    return size;
}

void CMultiXYControl::getHandleRect(CSliderHandle* handle, CRect& out) const
{
    const CRect bounds = getBounds(handle);
    handle->getRect(out);
    // The handle's own size is taken off the bounds, so it stays inside for values 0 to 1. With
    // bounds starting at 10 and 200 wide, a handle 20 wide at x 0.5 begins at 10 + 0.5 * 180 =
    // 100.
    out.offset(bounds.left + handle->x * (bounds.getWidth() - handle->getWidth()),
               bounds.top + handle->y * (bounds.getHeight() - handle->getHeight()));
}

void CMultiXYControl::getHandleRectForTag(int32 tag, CRect& out) const
{
    if (CSliderHandle* handle = findHandleByTag(tag))
        getHandleRect(handle, out);
}

void CMultiXYControl::getHandleCenter(CSliderHandle* handle, CPoint& out) const
{
    CRect r;
    getHandleRect(handle, r);
    out = r.getCenter();
}

bool CMultiXYControl::hitTestHandle(CSliderHandle* handle, CPoint where) const
{
    CRect r;
    getHandleRect(handle, r);
    return where.x >= r.left && where.x <= r.right && where.y >= r.top && where.y <= r.bottom;
}

bool CMultiXYControl::findHandleAt(const CPoint& where, int32* tagX, int32* tagY) const
{
    // Of overlapping handles this finds the one drawn lowest, whereas onMouseDown searches from
    // the top. Either output pointer may be null.
    for (CSliderHandle* handle : handles)
    {
        if (!hitTestHandle(handle, where))
            continue;
        if (tagX)
            *tagX = handle->tagX;
        if (tagY)
            *tagY = handle->tagY;
        return true;
    }
    return false;
}

// A pad no larger than its handle leaves no room to travel: dividing by it would send NaN
// or infinities, so the handle keeps the value it has.
float CMultiXYControl::xToValue(CSliderHandle* handle, double px) const
{
    if (!(xTravel > 0))
        return handle->x;
    // With a travel of 180, 90 pixels give 0.5. The result is not limited to 0..1 here;
    // onMouseMoved does that.
    return static_cast<float>(px) / static_cast<float>(xTravel);
}

float CMultiXYControl::yToValue(CSliderHandle* handle, double py) const
{
    if (!(yTravel > 0))
        return handle->y;
    return static_cast<float>(py) / static_cast<float>(yTravel);
}

void CMultiXYControl::setHandleX(CSliderHandle* handle, float value)
{
    handle->setX(value);
}

void CMultiXYControl::setHandleY(CSliderHandle* handle, float value)
{
    handle->setY(value);
}

void CMultiXYControl::setHandleZ(CSliderHandle* handle, float value)
{
    handle->setZ(value);
}

//------------------------------------------------------------------------------
// Editing

void CMultiXYControl::beginEditHandle(CSliderHandle* handle)
{
    if (listener)
        listener->controlBeginEdit(this);
    // A pad that isn't attached to a frame has none, and then only the listener hears of the
    // gesture.
    if (CFrame* frame = getFrame())
    {
        frame->setFocusView(this);
        for (int32 tag : {handle->tagX, handle->tagY, handle->tagZ})
            if (tag >= 0)
                frame->beginEdit(tag);
    }
}

void CMultiXYControl::endEditHandle(CSliderHandle* handle)
{
    // Closes in the reverse order of beginEditHandle: the frame's edits first, then the listener.
    // The tags must still be those the edit was begun with, or the begin and end calls no longer
    // pair up.
    if (CFrame* frame = getFrame())
        for (int32 tag : {handle->tagX, handle->tagY, handle->tagZ})
            if (tag >= 0)
                frame->endEdit(tag);
    if (listener)
        listener->controlEndEdit(this);
}

CMouseEventResult CMultiXYControl::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    // The handle drawn on top wins.
    activeHandle = nullptr;
    for (auto it = handles.rbegin(); it != handles.rend(); ++it)
        if (hitTestHandle(*it, where))
        {
            activeHandle = *it;
            break;
        }
    if (!activeHandle)
        return kMouseEventNotHandled;

    // z is set before the first move is handled, so the redraw requested there already shows the
    // handle as pressed.
    setHandleZ(activeHandle, 1.f);
    if (listener)
        setDirty(true);
    CRect r;
    getHandleRect(activeHandle, r);
    // Remembers where in the handle the pointer took hold, so that the handle doesn't jump to it.
    // A handle starting at 100 and grabbed at 107 gives -7; a pointer at 117 then puts the edge at
    // 110.
    grabOffset = CPoint(r.left - where.x, r.top - where.y);
    // From here on these hold the position last applied, not the one at the press: onMouseMoved
    // updates them after each step.
    startX = activeHandle->x;
    startY = activeHandle->y;
    // Must come before the call to onMouseMoved, which may already send values that belong inside
    // the edit.
    beginEditHandle(activeHandle);
    return onMouseMoved(where, buttons);
}

// The iteration that pulls followers back one at a time settles on the same bound but
// never ends when they cannot all fit (values stored unclamped, say at 1.2 and -0.1); the
// common range of moves is taken directly instead.
float CMultiXYControl::limitFollowersMove(CSliderHandle* handle, float delta,
                                          float CSliderHandle::*axis) const
{
    auto found = handleLinks.find(handle);
    if (found == handleLinks.end())
        return delta;
    // Until a first follower is found, lowest and highest hold no real value; any makes that
    // follower set both.
    bool any = false;
    float lowest = 0.f, highest = 0.f;
    for (const HandleLink& link : found->second)
    {
        if (!partnerFollows(link.type))
            continue;
        const float v = link.partner->*axis;
        lowest = any ? std::min(lowest, v) : v;
        highest = any ? std::max(highest, v) : v;
        any = true;
    }
    if (!any)
        return delta;
    // The lowest follower may go down to 0 and the highest up to 1. Followers at 0.2 and 0.7 allow
    // moves from -0.2 to 0.3, so a delta of 0.5 becomes 0.3.
    const float least = -lowest, most = 1.f - highest;
    // Followers more than 1 apart leave no common range: 1.2 and -0.1 give a least of 0.1 and a
    // most of -0.2.
    if (least > most)
        return 0.f;
    return std::min(most, std::max(least, delta));
}

CMouseEventResult CMultiXYControl::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton) || !activeHandle)
        return kMouseEventHandled;

    // Pointer plus grab offset is the handle's corner in parent coordinates; taking off the pad's
    // edge gives the distance that xToValue expects.
    const float nx = clampUnit(xToValue(activeHandle, where.x + grabOffset.x - size.left));
    const float ny = clampUnit(yToValue(activeHandle, where.y + grabOffset.y - size.top));
    if (nx != startX || ny != startY)
    {
        // The grabbed handle is held back along with its followers, which keeps their distance.
        // From 0.5 with a follower at 0.9, a pointer asking for 0.8 gets only 0.1 and the handle
        // stops at 0.6; it turns back once the pointer's value drops below that.
        const float dx = limitFollowersMove(activeHandle, nx - startX, &CSliderHandle::x);
        const float dy = limitFollowersMove(activeHandle, ny - startY, &CSliderHandle::y);

        auto found = handleLinks.find(activeHandle);
        if (found != handleLinks.end())
        {
            // Followers report only when setSendMessages turned it on; the grabbed handle below
            // needs just a listener.
            const bool report = listener && sendMessages;
            if (dx != 0.f)
                for (const HandleLink& link : found->second)
                {
                    if (!partnerFollows(link.type))
                        continue;
                    // The partner is moved directly, so its own links are not followed: with links
                    // from a to b and from b to c, dragging a doesn't carry c along through b.
                    link.partner->setX(link.partner->x + dx);
                    if (report)
                        sendValueMessage(link.partner->tagX, link.partner->x);
                }
            if (dy != 0.f)
                for (const HandleLink& link : found->second)
                {
                    if (!partnerFollows(link.type))
                        continue;
                    link.partner->setY(link.partner->y + dy);
                    // Messages carry the upward value, as getValueForTag does: a stored y of 0.3
                    // is sent as 0.7.
                    if (report)
                        sendValueMessage(link.partner->tagY, 1.f - link.partner->y);
                }
        }

        if (dx != 0.f)
        {
            setHandleX(activeHandle, startX + dx);
            if (listener)
                sendValueMessage(activeHandle->tagX, activeHandle->x);
            // Read back instead of reusing the sum, because a descendant's setHandleX may store
            // another value and the next step must start from the real one.
            startX = activeHandle->x;
            setDirty(true);
        }
        if (dy != 0.f)
        {
            setHandleY(activeHandle, startY + dy);
            if (listener)
                sendValueMessage(activeHandle->tagY, 1.f - activeHandle->y);
            startY = activeHandle->y;
            setDirty(true);
        }
    }
    // One redraw request covers both axes, the followers and the z set by the press.
    if (isDirty())
        invalid();
    return kMouseEventHandled;
}

CMouseEventResult CMultiXYControl::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/)
{
    if (activeHandle)
    {
        // The handle is let go before the edit ends, so whoever hears the end finds z at 0
        // already.
        if (activeHandle->z > 0.f)
        {
            setHandleZ(activeHandle, 0.f);
            if (listener && activeHandle->tagZ >= 0)
                setDirty(true);
        }
        endEditHandle(activeHandle);
    }
    // Without an active handle, later moves are ignored until the next press finds one.
    activeHandle = nullptr;
    return kMouseEventHandled;
}

//------------------------------------------------------------------------------
// Drawing

void CMultiXYControl::draw(CDrawContext* context)
{
    // The place follows the current rectangle, but the extent is the width and height taken at
    // construction.
    if (background)
        background->draw(context, CRect(size.left, size.top, size.left + width, size.top + height),
                         CPoint(0, 0), 1.f);
    context->setDrawMode(kAntiAliasing);
    // drawLink relies on the colour and line width set here and changes only the line style.
    context->setFrameColor(lineColor);
    context->setLineWidth(3);
    drawLinksAndHandles(context);
}

void CMultiXYControl::drawLinksAndHandles(CDrawContext* context)
{
    // Lines come first so that the handles cover their ends. The map is sorted by handle address,
    // so the order among the lines is not fixed.
    for (const auto& [from, links] : handleLinks)
        for (const HandleLink& link : links)
            drawLink(context, from, link.partner, link.type);
    for (CSliderHandle* handle : handles)
    {
        CRect r;
        getHandleRect(handle, r);
        handle->draw(context, r);
    }
    setDirty(false);
}

void CMultiXYControl::drawLink(CDrawContext* context, CSliderHandle* a, CSliderHandle* b,
                               int32 type)
{
    if (type < 1 || type > 4)
        return;
    CPoint pa, pb;
    getHandleCenter(a, pa);
    getHandleCenter(b, pb);
    pa.y -= 1;
    pb.y -= 1;
    // Only types 1 to 4 get this far, so the dashed case is 2 or 4.
    context->setLineStyle((type == 1 || type == 3) ? kLineSolid : kLineOnOffDash);
    context->moveTo(pa);
    context->lineTo(pb);
}

//------------------------------------------------------------------------------
// CVMultiXYControl

CVMultiXYControl::CVSliderHandle::CVSliderHandle(int32 tagX, int32 tagY, int32 tagZ)
    : CSliderHandle(tagX, tagY, tagZ, nullptr)
{
}

void CVMultiXYControl::CVSliderHandle::draw(CDrawContext* context, const CRect& where)
{
    // The context is shared with the handles drawn after this one, so its colours and line width
    // are kept here and put back at the end.
    const CColor keptFill = context->getFillColor();
    const CColor keptFrame = context->getFrameColor();
    const CCoord keptWidth = context->getLineWidth();
    context->setFillColor(fillColor);
    context->setFrameColor(frameColor);
    context->setLineWidth(lineWidth);
    // Only the outline is drawn, so fillColor doesn't show.
    context->drawEllipse(where, kDrawStroked);
    context->setFillColor(keptFill);
    context->setFrameColor(keptFrame);
    context->setLineWidth(keptWidth);
}

CMultiXYControl::CSliderHandle* CVMultiXYControl::CVSliderHandle::newCopy() const
{
    // Without this override a copied pad would get plain handles, which have no bitmap here and
    // would draw nothing.
    return new CVSliderHandle(*this);
}

void CVMultiXYControl::CVSliderHandle::setWidth(double w)
{
    // The left edge stays, so only the size changes; hit tests and placement pick it up through
    // getHandleRect.
    rect.right = rect.left + w;
}

void CVMultiXYControl::CVSliderHandle::setHeight(double h)
{
    rect.bottom = rect.top + h;
}

void CVMultiXYControl::CVSliderHandle::setSize(double side)
{
    setWidth(side);
    setHeight(side);
}

void CVMultiXYControl::CVSliderHandle::setFillColor(const CColor& color)
{
    fillColor = color;
}

void CVMultiXYControl::CVSliderHandle::setFrameColor(const CColor& color)
{
    frameColor = color;
}

void CVMultiXYControl::CVSliderHandle::setExtraColor(const CColor& color)
{
    extraColor = color;
}

CVMultiXYControl::CVMultiXYControl(const CRect& size, CControlListener* listener, int32 tagX,
                                   int32 tagY, int32 tagZ)
    : CMultiXYControl(size, listener, tagX, tagY, tagZ)
{
    // The base constructor was given no handle bitmap and made no handle, so this one becomes the
    // first in the list.
    auto* first = new CVSliderHandle(tagX, tagY, tagZ);
    // A tenth in single precision: a 427-pixel pad has handles of 42.7000006 pixels.
    first->setSize((size.right - size.left) * 0.1f);
    handles.push_back(first);
    // Replaces the base's travel, which was the whole width: 427 less about 42.7 leaves about
    // 384.3 pixels.
    xTravel = width - first->getWidth();
    // The side comes from the width on this axis too; a pad no higher than a tenth of its width
    // has no vertical travel, and a drag then leaves y alone.
    yTravel = height - first->getHeight();
}

CVMultiXYControl::CVSliderHandle* CVMultiXYControl::addVectorHandle(int32 tagX, int32 tagY,
                                                                    int32 tagZ)
{
    auto* handle = new CVSliderHandle(tagX, tagY, tagZ);
    // From here the control owns the handle and deletes it; the returned pointer is for sizing and
    // colouring only.
    handles.push_back(handle);
    return handle;
}
