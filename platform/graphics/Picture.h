#pragma once
// TGraphic, the base of bitmaps, icons and metafiles; TPicture, a holder of
// one graphic of any kind; and the registry of graphic file formats that
// LoadFromFile consults by extension.

#include "platform/classes/Events.h"
#include "platform/classes/Persistent.h"
#include "platform/rtl/System.h"

#include <memory>

class TCanvas;
class TStream;
class TBitmap;
class TIcon;
class TMetafile;

class TGraphic : public TPersistent {
    STATION_CLASS(TGraphic, TPersistent)
    friend class TCanvas;
    friend class TPicture;

public:
    TGraphic() = default;

    TNotifyEvent OnChange;

    virtual bool GetEmpty() const = 0;
    virtual Integer GetWidth() const = 0;
    virtual void SetWidth(Integer Value) = 0;
    virtual Integer GetHeight() const = 0;
    virtual void SetHeight(Integer Value) = 0;
    virtual bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    bool GetModified() const { return FModified; }
    void SetModified(bool Value);

    // Opens the file and reads it with LoadFromStream; a file that cannot be
    // opened raises EFOpenError, one that is not valid EInvalidGraphic.
    virtual void LoadFromFile(const String& FileName);
    virtual void SaveToFile(const String& FileName);
    // Reads the graphic from the stream's position to its end.
    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    // True when both graphics are of one class and save the same bytes.
    virtual bool Equals(TGraphic* Graphic);

protected:
    // Paints the graphic into Rect of the canvas (stretched to it).
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
    // Calls OnChange and marks the graphic modified.
    virtual void Changed(TObject* Sender);
    // The form of the graphic inside a picture's "Data" property.
    virtual void ReadData(TStream* Stream);
    virtual void WriteData(TStream* Stream);
    void DefineProperties(TFiler* Filer) override;

    bool FTransparent = false;

private:
    bool FModified = false;
};

using TGraphicClass = TClassRef<TGraphic>;

// Holds one graphic (or none) and tells OnChange when it or its graphic
// changes. Reading Bitmap, Icon or Metafile turns the picture into an empty
// graphic of that kind unless it holds one already.
class TPicture : public TPersistent {
    STATION_CLASS(TPicture, TPersistent)

public:
    TPicture();
    ~TPicture() override;

    TNotifyEvent OnChange;

    TGraphic* GetGraphic() const { return FGraphic.get(); }
    // Keeps a copy of Value (a new graphic of its class, assigned from it);
    // nil empties the picture.
    void SetGraphic(TGraphic* Value);
    TBitmap* GetBitmap();
    void SetBitmap(TBitmap* Value);
    TIcon* GetIcon();
    void SetIcon(TIcon* Value);
    TMetafile* GetMetafile();
    void SetMetafile(TMetafile* Value);
    Integer GetWidth() const;
    Integer GetHeight() const;

    // The graphic class is chosen by the file's extension among the
    // registered formats: EInvalidGraphic "Unknown picture file extension
    // (.xyz)" otherwise.
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);
    void Assign(TPersistent* Source) override;

    // Registers (or re-registers) a class for a file extension, without the
    // dot and case-insensitive. Bitmaps (bmp, png), icons (ico) and
    // metafiles (emf, wmf) are registered at start-up.
    static void RegisterFileFormat(const String& Extension, const String& Description,
                                   TGraphicClass GraphicClass);
    static void UnregisterGraphicClass(TGraphicClass GraphicClass);
    // The class registered for an extension, or nil.
    static TClass FindGraphicClassForExtension(const String& Extension);
    // A file dialog filter of every registered format ("All (*.bmp;...)|...").
    static String GraphicFilter(TGraphicClass GraphicClass);

protected:
    virtual void Changed(TObject* Sender);
    // "Data": the graphic's class name as a short string (one length byte,
    // then the name; empty when there is none), followed by its data.
    void DefineProperties(TFiler* Filer) override;
    void AssignTo(TPersistent* Dest) override;

private:
    void ReadData(TStream* Stream);
    void WriteData(TStream* Stream);
    template <class T> T* ForceType();
    void Adopt(std::unique_ptr<TGraphic> Graphic);

    std::unique_ptr<TGraphic> FGraphic;
};
