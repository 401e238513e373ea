#pragma once
// TMetafile: a recorded drawing that plays back at any size; TMetafileCanvas
// records into one.
//
// A metafile canvas draws through a device context that records every call
// as the graphics layer draws it on a device of the reference DC's
// resolution (the screen's when there is none). Freeing the canvas completes
// the metafile. Its size is kept in 0.01 mm (MMWidth, MMHeight), as an
// enhanced metafile's frame; Width and Height are that size in screen
// pixels. Playing back maps the recorded frame onto the rectangle drawn in.
//
// Files and streams hold this system's own recording format; a metafile of
// another program is refused with EInvalidGraphic "Metafile is not valid".

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <memory>

struct TMetafileImage;    // Metafile.cpp
struct TMetafileRecorder; // Metafile.cpp

class TMetafile : public TGraphic {
    STATION_CLASS(TMetafile, TGraphic)
    friend class TMetafileCanvas;

public:
    TMetafile();
    ~TMetafile() override;

    void Assign(TPersistent* Source) override;
    // Drops the recording; the size stays.
    void Clear();

    bool GetEmpty() const override;
    Integer GetWidth() const override;
    void SetWidth(Integer Value) override;
    Integer GetHeight() const override;
    void SetHeight(Integer Value) override;
    // The frame in 0.01 mm; 0 lets the next recording take its drawing's extent.
    Integer GetMMWidth() const { return FMMWidth; }
    void SetMMWidth(Integer Value);
    Integer GetMMHeight() const { return FMMHeight; }
    void SetMMHeight(Integer Value);
    bool GetEnhanced() const { return FEnhanced; }
    void SetEnhanced(bool Value) { FEnhanced = Value; }
    // Units per inch of a placeable metafile's header (0: not placeable).
    Word GetInch() const { return FInch; }
    void SetInch(Word Value) { FInch = Value; }
    const String& GetCreatedBy() const { return FCreatedBy; }
    const String& GetDescription() const { return FDescription; }

    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;

protected:
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
    std::shared_ptr<const TMetafileImage> FImage; // shared by copies: never changed once made
    Integer FMMWidth = 0;
    Integer FMMHeight = 0;
    bool FEnhanced = true;
    Word FInch = 0;
    String FCreatedBy;
    String FDescription;
};

class TMetafileCanvas : public TCanvas {
    STATION_CLASS(TMetafileCanvas, TCanvas)

public:
    // ReferenceDevice: the device whose resolution the recording takes (nil:
    // the screen). The metafile must outlive the canvas.
    TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice);
    TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice, const String& CreatedBy,
                    const String& Description);
    // Completes the metafile.
    ~TMetafileCanvas() override;

private:
    TMetafile* FMetafile;
    std::unique_ptr<TMetafileRecorder> FRecorder;
};
