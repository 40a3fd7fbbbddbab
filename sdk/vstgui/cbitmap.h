// Pictures: a PNG file from the bundle's resources, or an empty picture of a given size.
// A file that cannot be read gives a bitmap of size 0 that draws nothing.
#pragma once

#include "vstgui/crect.h"
#include "vstgui/cresourcedescription.h"

#include <string>

namespace VSTGUI
{

class CDrawContext;

// The pixels behind a CBitmap, shared between bitmaps made from one another.
class IPlatformBitmap : public CBaseObject
{
  public:
    virtual CPoint getSize() const = 0;
};

class CBitmap : public CBaseObject
{
  public:
    explicit CBitmap(const CResourceDescription& description);
    CBitmap(CCoord width, CCoord height);
    // Shares platformBitmap (adds a reference to it).
    explicit CBitmap(IPlatformBitmap* platformBitmap);
    ~CBitmap() override;

    // Draws the part of the picture that starts at offset into rect, unscaled.
    virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                      float alpha = 1.f);

    CCoord getWidth() const;
    CCoord getHeight() const;
    bool isLoaded() const { return platformBitmap != nullptr; }

    const CResourceDescription& getResourceDescription() const { return description; }
    IPlatformBitmap* getPlatformBitmap() const { return platformBitmap; }
    void setPlatformBitmap(IPlatformBitmap* bitmap);

    CLASS_METHODS_NOCOPY(CBitmap, CBaseObject)

  private:
    CBitmap(const CBitmap&) = delete;

    CResourceDescription description;
    std::string resourceName; // description.u.name points here
    IPlatformBitmap* platformBitmap{nullptr};
};

} // namespace VSTGUI
