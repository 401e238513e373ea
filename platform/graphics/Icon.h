#pragma once
// TIcon: a small picture with transparency, read from and written to .ico
// files. The icon keeps one image (the entry nearest 32x32 with the most
// colours when a file holds several) with an alpha channel: the AND mask of
// older icons becomes fully transparent pixels.

#include "platform/graphics/Picture.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <memory>

class TBitmap;
struct TIconImage; // Icon.cpp

class TIcon : public TGraphic {
    STATION_CLASS(TIcon, TGraphic)

public:
    TIcon();
    ~TIcon() override;

    void Assign(TPersistent* Source) override;

    bool GetEmpty() const override;
    Integer GetWidth() const override;
    Integer GetHeight() const override;
    // An empty icon takes the size to be made later; a loaded one raises
    // EInvalidGraphicOperation "Cannot change the size of an icon".
    void SetWidth(Integer Value) override;
    void SetHeight(Integer Value) override;
    bool GetTransparent() const override { return true; }

    // EInvalidGraphic "Icon image is not valid" for anything but an icon file
    // (or a PNG, which newer icons wrap).
    void LoadFromStream(TStream* Stream) override;
    // One 32-bit entry with its AND mask.
    void SaveToStream(TStream* Stream) override;
    // An ICON resource (station_resources() of a .ico).
    void LoadFromResourceName(HINSTANCE Instance, const String& ResName);
    // The icon as a 32-bit bitmap with alpha (pf32bit).
    void AssignToBitmap(TBitmap* Bitmap) const;
    // Makes the icon from a bitmap; pixels of TransparentColor (clNone:
    // none) become transparent.
    void AssignFromBitmap(TBitmap* Bitmap, TColor TransparentColor);

protected:
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
    void LoadFromBytes(const Byte* Data, std::size_t Size);

    std::unique_ptr<TIconImage> FImage;
    TSize FRequestedSize{32, 32};
};
