#pragma once
// Image lists: many small pictures of one size, drawn by index with a mask
// or a background colour, and the change links through which controls hear
// that a list changed.

#include "platform/classes/Component.h"
#include "platform/classes/Events.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <memory>
#include <vector>

class TBitmap;
class TIcon;
class TCustomImageList;
struct TImageListImages; // ImgList.cpp

STATION_ENUM(TDrawingStyle, dsFocus, dsSelected, dsNormal, dsTransparent)
STATION_ENUM(TImageType, itImage, itMask)
STATION_ENUM(TResType, rtBitmap, rtCursor, rtIcon)

// Registered with an image list (RegisterChanges), a link calls OnChange
// with the list whenever the list changes, until it is unregistered or
// freed.
class TChangeLink : public TObject {
public:
    TChangeLink() = default;
    ~TChangeLink() override;
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;

    TNotifyEvent OnChange;

    TCustomImageList* GetSender() const { return FSender; }
    void SetSender(TCustomImageList* Value) { FSender = Value; }
    virtual void Change();

private:
    TCustomImageList* FSender = nullptr; // the list it is registered with
};

class TCustomImageList : public TComponent {
    STATION_CLASS(TCustomImageList, TComponent)

public:
    explicit TCustomImageList(TComponent* AOwner);
    TCustomImageList(TComponent* AOwner, Integer AWidth, Integer AHeight);
    ~TCustomImageList() override;
    static void Publish(TPublisher<TCustomImageList>& p);

    TNotifyEvent OnChange;

    void Assign(TPersistent* Source) override;

    Integer GetCount() const;
    // Changing the size of the images empties the list.
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value);
    Integer GetHeight() const { return FHeight; }
    void SetHeight(Integer Value);
    // clNone and clDefault: the masked parts show what lies below; another
    // colour fills them.
    TColor GetBkColor() const { return FBkColor; }
    void SetBkColor(TColor Value);
    // The colour of dsFocus (25 %) and dsSelected (50 %) drawing; clNone
    // fades the image into what lies below, clDefault is clHighlight.
    TColor GetBlendColor() const { return FBlendColor; }
    void SetBlendColor(TColor Value);
    TDrawingStyle GetDrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TDrawingStyle Value);
    TImageType GetImageType() const { return FImageType; }
    void SetImageType(TImageType Value);
    // Without a mask every image is drawn opaque.
    bool GetMasked() const { return FMasked; }
    void SetMasked(bool Value);
    Integer GetAllocBy() const { return FAllocBy; }
    void SetAllocBy(Integer Value) { FAllocBy = Value; }
    bool GetShareImages() const { return FShareImages; }
    void SetShareImages(bool Value) { FShareImages = Value; }

    // Adds as many images as the bitmap is wide (Width each, at least one);
    // white pixels of Mask (a bitmap of the same size, or nil for none) are
    // transparent. Answers the index of the first image added.
    Integer Add(TBitmap* Image, TBitmap* Mask);
    // The same with the pixels of MaskColor transparent (clNone: none).
    Integer AddMasked(TBitmap* Image, TColor MaskColor);
    Integer AddIcon(TIcon* Image);
    void AddImages(TCustomImageList* Value);
    void Insert(Integer Index, TBitmap* Image, TBitmap* Mask);
    void InsertMasked(Integer Index, TBitmap* Image, TColor MaskColor);
    // EInvalidOperation "Invalid ImageList Index" outside 0..Count-1.
    void Replace(Integer Index, TBitmap* Image, TBitmap* Mask);
    void ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor);
    void Delete(Integer Index);
    void Move(Integer CurIndex, Integer NewIndex);
    void Clear();
    // Loads a bitmap resource and adds its images (masked by MaskColor).
    bool ResourceLoad(TResType ResType, const String& Name, TColor MaskColor);

    // Draws image Index at (X, Y) with DrawingStyle and ImageType; a
    // disabled image is drawn embossed in clBtnHighlight and clBtnShadow.
    // An index outside the list draws nothing.
    void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true);
    void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
              TImageType AImageType, bool Enabled = true);
    // The same with another blend colour for dsFocus and dsSelected than the
    // list's own (the list is not changed).
    void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
              TImageType AImageType, TColor ABlendColor, bool Enabled);
    // Image Index on a white bitmap of the list's size.
    void GetBitmap(Integer Index, TBitmap* Image);
    void GetIcon(Integer Index, TIcon* Image);

    void RegisterChanges(TChangeLink* Value);
    void UnRegisterChanges(TChangeLink* Value);
    void BeginUpdate();
    void EndUpdate();

protected:
    virtual void Change();

private:
    void CheckIndex(Integer Index) const;
    void Resize(Integer AWidth, Integer AHeight);

    Integer FWidth = 16;
    Integer FHeight = 16;
    TColor FBkColor = clNone;
    TColor FBlendColor = clNone;
    TDrawingStyle FDrawingStyle = dsNormal;
    TImageType FImageType = itImage;
    bool FMasked = true;
    Integer FAllocBy = 4;
    bool FShareImages = false;
    Integer FUpdateCount = 0;
    bool FChanged = false;
    std::unique_ptr<TImageListImages> FImages;
    std::vector<TChangeLink*> FClients; // registered, not owned
};

class TImageList : public TCustomImageList {
    STATION_CLASS(TImageList, TCustomImageList)

public:
    using TCustomImageList::TCustomImageList;
};
