// Bitmaps, icons and metafiles from untrusted bytes. Whatever the input, a
// loader answers a graphic or raises EInvalidGraphic, and takes no more memory
// than its pixel budget allows; what loads draws, saves, and loads again.
//
// Input: one byte choosing the loader (bitmap: BMP, PNG or packed DIB; icon;
// metafile), then the file's bytes.

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Made once and never freed: the fuzzer leaves through exit(), and Qt must
// not be torn down by the exit handlers after its own statics are gone.
void EnsureGuiApplication()
{
    static QGuiApplication* application = nullptr;
    if (application)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_graphics_images";
    static char* argv[] = {name, nullptr};
    application = new QGuiApplication(argc, argv);
}

std::unique_ptr<TGraphic> NewGraphic(uint8_t Kind)
{
    switch (Kind % 3) {
    case 0:
        return std::make_unique<TBitmap>();
    case 1:
        return std::make_unique<TIcon>();
    default:
        return std::make_unique<TMetafile>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    EnsureGuiApplication();
    std::unique_ptr<TGraphic> graphic = NewGraphic(data[0]);
    TMemoryStream in;
    if (size > 1)
        in.WriteBuffer(data + 1, Integer(size - 1));
    in.SetPosition(0);
    try {
        graphic->LoadFromStream(&in);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    if (graphic->GetEmpty())
        return 0;
    // Loaded: it must draw, save and read back without complaint.
    TBitmap target;
    target.SetSize(32, 32);
    target.GetCanvas()->Draw(0, 0, graphic.get());
    target.GetCanvas()->StretchDraw(Rect(0, 0, 31, 17), graphic.get());
    TMemoryStream out;
    graphic->SaveToStream(&out);
    out.SetPosition(0);
    std::unique_ptr<TGraphic> again = NewGraphic(data[0]);
    again->LoadFromStream(&out);
    if (again->GetWidth() != graphic->GetWidth() || again->GetHeight() != graphic->GetHeight())
        std::abort();
    return 0;
}
