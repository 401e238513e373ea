#include "platform/controls/Clipbrd.h"

#include "platform/classes/StreamingText.h"
#include "platform/controls/Clipbrd_p.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

namespace {

constexpr UINT FirstRegisteredClipboardFormat = 0xC000;
constexpr UINT LastRegisteredClipboardFormat = 0xFFFF;
constexpr const char* RegisteredClipboardMimePrefix = "application/x-station-clipboard;format=";

std::vector<String>& RegisteredClipboardNames()
{
    static std::vector<String> Names;
    return Names;
}

bool IsClipboardTextFormat(Word Format)
{
    return Format == CF_TEXT || Format == CF_OEMTEXT || Format == CF_UNICODETEXT;
}

QString RegisteredClipboardMime(Word Format)
{
    String Name = GetClipboardFormatName(Format);
    if (Name.empty())
        return {};
    QByteArray Encoded = QByteArray(Name.data(), static_cast<qsizetype>(Name.size()))
                             .toPercentEncoding(QByteArray(), QByteArray(";=/"));
    return QString::fromLatin1(RegisteredClipboardMimePrefix) + QString::fromLatin1(Encoded);
}

// The standard MIME type of a registered format that other programs read,
// by its name in any letter case; nullptr for the others.
const char* StandardMimeOf(Word Format)
{
    const QString Name = QString::fromStdString(GetClipboardFormatName(Format));
    if (Name.compare(QLatin1String("Rich Text Format"), Qt::CaseInsensitive) == 0)
        return "text/rtf";
    if (Name.compare(QLatin1String("Csv"), Qt::CaseInsensitive) == 0)
        return "text/csv";
    return nullptr;
}

// The bytes before the first 0 (all of them without one), sharing the
// block of Bytes instead of copying it: the shorter array still ends in a 0
// (the one it was cut at), as every QByteArray's bytes do, and the first
// change to either copies it as any shared array's change does.
QByteArray BeforeZero(const QByteArray& Bytes)
{
    const qsizetype End = Bytes.indexOf('\0');
    if (End < 0)
        return Bytes;
    QByteArray Cut = Bytes;
    Cut.data_ptr().size = End;
    return Cut;
}

// A format made when it is first asked for, then kept with the copy; its
// standard type's bytes are cut from it once, sharing its block.
struct TDelayedBytes {
    std::function<QByteArray(std::string_view)> Make; // empty once it has run
    QByteArray Bytes;
    std::optional<QByteArray> Cut;

    const QByteArray& Get(const QByteArray& Text)
    {
        if (!Make)
            return Bytes;
        // Taken first, so the snapshot it holds goes with it whatever happens.
        const auto make = std::exchange(Make, nullptr);
        try {
            Bytes = make(std::string_view(Text.constData(), std::size_t(Text.size())));
        } catch (...) {
            // Asked for from the event loop, where nothing may raise: the
            // format reads as empty.
            Bytes.clear();
        }
        return Bytes;
    }
    const QByteArray& GetBeforeZero(const QByteArray& Text)
    {
        if (!Cut)
            Cut = BeforeZero(Get(Text));
        return *Cut;
    }
};

// What this run publishes. Formats other programs know by a standard type
// go out under it too, without the terminating 0 they carry here (the bytes
// kept, not a copy). A delayed format is made at the first request of
// either type.
class TPublishedData : public QMimeData {
public:
    struct TAnswer {
        QByteArray Bytes;                      // shares the placed bytes
        std::shared_ptr<TDelayedBytes> Delayed; // or made on request
        bool CutAtZero = false;                 // a standard type: the bytes before the 0
    };
    std::map<QString, TAnswer> Answers; // the types answered here, not stored in QMimeData
    QByteArray Text;                    // the copy's text, handed to a delayed format

    bool hasFormat(const QString& Mime) const override
    {
        return Answers.count(Mime) != 0 || QMimeData::hasFormat(Mime);
    }
    QStringList formats() const override
    {
        QStringList Result = QMimeData::formats();
        for (const auto& Entry : Answers)
            Result << Entry.first;
        return Result;
    }

protected:
    QVariant retrieveData(const QString& Mime, QMetaType Type) const override
    {
        const auto Found = Answers.find(Mime);
        if (Found == Answers.end())
            return QMimeData::retrieveData(Mime, Type);
        const TAnswer& Answer = Found->second;
        if (Answer.Delayed)
            return Answer.CutAtZero ? Answer.Delayed->GetBeforeZero(Text) : Answer.Delayed->Get(Text);
        return Answer.Bytes;
    }
};

QClipboard* DesktopClipboard()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

const QMimeData* DesktopClipboardData()
{
    QClipboard* Board = DesktopClipboard();
    return Board ? Board->mimeData(QClipboard::Clipboard) : nullptr;
}

// Text in bytes that are not UTF-8 is refused, as every text read from
// outside is: nothing that pastes it has changed yet.
QString CheckedUtf8(QByteArray Bytes)
{
    if (const qsizetype end = Bytes.indexOf('\0'); end >= 0)
        Bytes.truncate(end);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(Bytes);
    if (decoder.hasError())
        throw Exception(SClipboardTextNotUtf8);
    return text;
}

// The desktop's text. Qt decodes the text another program offers, putting
// U+FFFD where its bytes are not UTF-8: its bytes are checked instead, read
// raw where Qt keeps them (text placed in this process, or on a platform
// that hands the bytes over) and, on X, asked of the owner again when the
// decoded text holds a U+FFFD (its own or one Qt put there).
QString DesktopText(const QMimeData* Data)
{
    for (const char* name : {"text/plain;charset=utf-8", "text/plain"}) {
        const QByteArray bytes = Data->data(QString::fromLatin1(name));
        if (bytes.isEmpty())
            continue;
        QString text = CheckedUtf8(bytes);
        if (text.contains(QChar::ReplacementCharacter) && !DesktopClipboard()->ownsClipboard())
            if (const std::optional<QByteArray> offered = X11ClipboardUtf8Bytes())
                return CheckedUtf8(*offered);
        return text;
    }
    return Data->text();
}

// A new block holding Size bytes; raises when memory is short.
HGLOBAL NewClipboardBlock(const void* Data, std::size_t Size)
{
    HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, Size);
    if (!Block)
        throw EOutOfMemory("Out of memory");
    if (Size != 0) {
        void* Bytes = GlobalLock(Block);
        std::memcpy(Bytes, Data, Size);
        GlobalUnlock(Block);
    }
    return Block;
}

// The text of a CF_TEXT block as UTF-8: the bytes up to the first 0 (or the
// end), kept as they are when they are UTF-8 (a long text is not copied).
QByteArray ClipboardTextFromBytes(QByteArray Bytes)
{
    if (const qsizetype End = Bytes.indexOf('\0'); End >= 0)
        Bytes.truncate(End);
    if (QByteArrayView(Bytes).isValidUtf8())
        return Bytes;
    return QString::fromUtf8(Bytes).toUtf8();
}

// The text of a CF_UNICODETEXT block: whole UTF-16 units up to the first 0.
QString ClipboardTextFromUnits(const Byte* Data, std::size_t Size)
{
    std::u16string Units(Size / 2, u'\0');
    std::memcpy(Units.data(), Data, Units.size() * 2);
    std::size_t Length = Units.find(u'\0');
    if (Length != std::u16string::npos)
        Units.resize(Length);
    return QString::fromUtf16(Units.data(), static_cast<qsizetype>(Units.size()));
}

} // namespace

struct TClipboard::TPending {
    std::optional<QByteArray> Text; // UTF-8
    std::optional<QImage> Image;
    std::map<Word, QByteArray> Custom;
    std::map<Word, std::shared_ptr<TDelayedBytes>> Delayed;
};

struct TClipboard::TPlacement {
    QImage Image;
    QByteArray Bytes;
};

UINT RegisterClipboardFormat(const String& Name)
{
    if (Name.empty())
        return 0;
    std::vector<String>& Names = RegisteredClipboardNames();
    QString Wanted = QString::fromStdString(Name);
    for (std::size_t I = 0; I < Names.size(); ++I)
        if (QString::fromStdString(Names[I]).compare(Wanted, Qt::CaseInsensitive) == 0)
            return FirstRegisteredClipboardFormat + static_cast<UINT>(I);
    if (FirstRegisteredClipboardFormat + Names.size() > LastRegisteredClipboardFormat)
        return 0;
    Names.push_back(Name);
    return FirstRegisteredClipboardFormat + static_cast<UINT>(Names.size() - 1);
}

String GetClipboardFormatName(UINT Format)
{
    const std::vector<String>& Names = RegisteredClipboardNames();
    if (Format < FirstRegisteredClipboardFormat ||
        Format - FirstRegisteredClipboardFormat >= Names.size())
        return {};
    return Names[Format - FirstRegisteredClipboardFormat];
}

// ---- TClipboard ---------------------------------------------------------------------------

TClipboard::TClipboard() : FPending(std::make_unique<TPending>()) {}

TClipboard::~TClipboard()
{
    for (auto& [Format, Handle] : FHandedOut)
        if (Format == CF_BITMAP)
            DeleteObject(static_cast<HBITMAP>(Handle));
        else
            GlobalFree(Handle);
}

void TClipboard::Open()
{
    if (FOpenRefCount == 0) {
        if (!DesktopClipboard())
            throw EOutOfResources(SCannotOpenClipboard);
        FEmptied = false;
    }
    ++FOpenRefCount;
}

void TClipboard::Close()
{
    if (FOpenRefCount == 0)
        return;
    --FOpenRefCount;
}

void TClipboard::Clear()
{
    Open();
    try {
        EmptyPending();
        if (QClipboard* Board = DesktopClipboard())
            Board->clear(QClipboard::Clipboard);
        FEmptied = true;
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

void TClipboard::EmptyPending()
{
    *FPending = TPending{};
    while (!FHandedOut.empty())
        ReleaseHandedOut(FHandedOut.begin()->first);
}

void TClipboard::ReleaseHandedOut(Word Format)
{
    auto It = FHandedOut.find(Format);
    if (It == FHandedOut.end())
        return;
    if (Format == CF_BITMAP)
        DeleteObject(static_cast<HBITMAP>(It->second));
    else
        GlobalFree(It->second);
    FHandedOut.erase(It);
}

void TClipboard::Adding()
{
    if (FOpenRefCount != 0 && !FEmptied) {
        Clear();
        FEmptied = true;
    }
}

// The desktop's data becomes what was placed since the clipboard was emptied.
void TClipboard::Publish()
{
    QClipboard* Board = DesktopClipboard();
    if (!Board)
        throw EOutOfResources(SCannotOpenClipboard);
    auto* Data = new TPublishedData;
    // The text goes out as the UTF-8 bytes the desktop asks for: a long text
    // is held once, not also as UTF-16.
    if (FPending->Text)
        Data->setData(QStringLiteral("text/plain"), *FPending->Text);
    if (FPending->Image)
        Data->setImageData(*FPending->Image);
    for (const auto& [Format, Bytes] : FPending->Custom) {
        Data->setData(RegisteredClipboardMime(Format), Bytes);
        if (const char* Standard = StandardMimeOf(Format))
            Data->Answers[QString::fromLatin1(Standard)] = {BeforeZero(Bytes), nullptr, true};
    }
    if (!FPending->Delayed.empty() && FPending->Text)
        Data->Text = *FPending->Text;
    for (const auto& [Format, Delayed] : FPending->Delayed) {
        Data->Answers[RegisteredClipboardMime(Format)] = {QByteArray(), Delayed, false};
        if (const char* Standard = StandardMimeOf(Format))
            Data->Answers[QString::fromLatin1(Standard)] = {QByteArray(), Delayed, true};
    }
    Board->setMimeData(Data, QClipboard::Clipboard);
}

bool TClipboard::HasFormat(Word Format)
{
    const QMimeData* Data = DesktopClipboardData();
    if (!Data)
        return false;
    if (IsClipboardTextFormat(Format))
        return Data->hasText();
    if (Format == CF_BITMAP)
        return Data->hasImage();
    QString Mime = RegisteredClipboardMime(Format);
    return !Mime.isEmpty() && Data->hasFormat(Mime);
}

Integer TClipboard::GetFormatCount()
{
    Integer Count = 0;
    while (GetFormats(Count) != 0)
        ++Count;
    return Count;
}

Word TClipboard::GetFormats(Integer Index)
{
    const QMimeData* Data = DesktopClipboardData();
    if (!Data || Index < 0)
        return 0;
    std::vector<Word> Present;
    if (Data->hasText()) {
        Present.push_back(CF_TEXT);
        Present.push_back(CF_UNICODETEXT);
    }
    if (Data->hasImage())
        Present.push_back(CF_BITMAP);
    const std::vector<String>& Names = RegisteredClipboardNames();
    for (std::size_t I = 0; I < Names.size(); ++I) {
        Word Format = static_cast<Word>(FirstRegisteredClipboardFormat + I);
        if (Data->hasFormat(RegisteredClipboardMime(Format)))
            Present.push_back(Format);
    }
    return static_cast<std::size_t>(Index) < Present.size() ? Present[Index] : 0;
}

String TClipboard::GetAsText()
{
    const QMimeData* Data = DesktopClipboardData();
    if (!Data || !Data->hasText())
        return {};
    return DesktopText(Data).toStdString();
}

void TClipboard::SetAsText(const String& Value)
{
    SetBuffer(CF_TEXT, Value.c_str(), static_cast<Integer>(Value.size() + 1));
}

Integer TClipboard::GetTextBuf(char* Buffer, Integer BufSize)
{
    if (!Buffer || BufSize <= 0)
        return 0;
    String Text = GetAsText();
    std::size_t Length = std::min<std::size_t>(Text.size(), static_cast<std::size_t>(BufSize - 1));
    // Never end on a partial UTF-8 sequence: back up to a lead byte.
    if (Length < Text.size())
        while (Length > 0 && (static_cast<Byte>(Text[Length]) & 0xC0) == 0x80)
            --Length;
    std::memcpy(Buffer, Text.data(), Length);
    Buffer[Length] = '\0';
    return static_cast<Integer>(Length);
}

void TClipboard::SetTextBuf(const char* Buffer)
{
    if (!Buffer)
        Buffer = "";
    SetBuffer(CF_TEXT, Buffer, static_cast<Integer>(std::strlen(Buffer) + 1));
}

HANDLE TClipboard::GetAsHandle(Word Format)
{
    Open();
    try {
        HANDLE Result = nullptr;
        const QMimeData* Data = DesktopClipboardData();
        if (Data && HasFormat(Format)) {
            ReleaseHandedOut(Format);
            if (Format == CF_BITMAP) {
                QImage Image = qvariant_cast<QImage>(Data->imageData());
                if (!Image.isNull())
                    Result = CreateBitmapFromImage(Image.convertToFormat(QImage::Format_RGB32));
            } else if (Format == CF_UNICODETEXT) {
                QString Text = DesktopText(Data);
                Result = NewClipboardBlock(Text.utf16(), (Text.size() + 1) * sizeof(char16_t));
            } else if (IsClipboardTextFormat(Format)) {
                QByteArray Text = DesktopText(Data).toUtf8();
                Result = NewClipboardBlock(Text.constData(), Text.size() + 1);
            } else {
                QByteArray Bytes = Data->data(RegisteredClipboardMime(Format));
                Result = NewClipboardBlock(Bytes.constData(), Bytes.size());
            }
            if (Result)
                FHandedOut[Format] = Result;
        }
        Close();
        return Result;
    } catch (...) {
        Close();
        throw;
    }
}

void TClipboard::SetAsHandle(Word Format, HANDLE Value)
{
    // Check everything before emptying, so a refused handle changes nothing.
    QImage Image;
    QByteArray Bytes;
    if (Format == CF_BITMAP) {
        // A bitmap handle is trusted to be live, as everywhere in drawing; a
        // memory block is told apart before it is looked at as one.
        TGdiBitmapObject* Bitmap =
            Value && !GlobalIsBlock(Value) ? BitmapData(static_cast<HGDIOBJ>(Value)) : nullptr;
        if (!Bitmap)
            throw Exception(SInvalidClipboardHandle);
        Image = Bitmap->Image.copy();
    } else {
        if (!IsClipboardTextFormat(Format) && GetClipboardFormatName(Format).empty())
            throw Exception(SUnsupportedClipboardFormat);
        if (!GlobalIsBlock(Value))
            throw Exception(SInvalidClipboardHandle);
        SIZE_T Size = GlobalSize(Value);
        void* Locked = Size ? GlobalLock(Value) : nullptr;
        if (Locked) {
            Bytes = QByteArray(static_cast<const char*>(Locked), static_cast<qsizetype>(Size));
            GlobalUnlock(Value);
        }
    }
    TPlacement Placed{std::move(Image), std::move(Bytes)};
    Place(Format, Placed);
    if (Format == CF_BITMAP)
        DeleteObject(static_cast<HBITMAP>(Value));
    else
        GlobalFree(Value);
}

void TClipboard::Place(Word Format, TPlacement& Placed)
{
    Open();
    try {
        Adding();
        const QByteArray& Bytes = Placed.Bytes;
        const Byte* Data = reinterpret_cast<const Byte*>(Bytes.constData());
        if (Format == CF_BITMAP) {
            FPending->Image = Placed.Image;
        } else if (Format == CF_UNICODETEXT) {
            FPending->Text = ClipboardTextFromUnits(Data, Bytes.size()).toUtf8();
        } else if (IsClipboardTextFormat(Format)) {
            FPending->Text = ClipboardTextFromBytes(Bytes);
        } else {
            FPending->Delayed.erase(Format);
            FPending->Custom[Format] = Bytes;
        }
        Publish();
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

void TClipboard::SetBuffer(Word Format, const void* Buffer, Integer Size)
{
    if (Size < 0 || (!Buffer && Size != 0))
        throw Exception(SInvalidClipboardHandle);
    // The bytes go straight to the clipboard: no block to fill and free.
    if (Format == CF_BITMAP)
        throw Exception(SInvalidClipboardHandle);
    if (!IsClipboardTextFormat(Format) && GetClipboardFormatName(Format).empty())
        throw Exception(SUnsupportedClipboardFormat);
    TPlacement Placed{QImage(), QByteArray(static_cast<const char*>(Buffer), Size)};
    Place(Format, Placed);
}

void TClipboard::SetDelayed(Word Format, TRender Render)
{
    if (!Render)
        throw Exception(SUnsupportedClipboardFormat);
    PlaceDelayed(Format, [Render = std::move(Render)](std::string_view Text) {
        const String Made = Render(Text);
        return QByteArray(Made.data(), qsizetype(Made.size()));
    });
}

void TClipboard::SetDelayed(Word Format, TRenderInto Render)
{
    if (!Render)
        throw Exception(SUnsupportedClipboardFormat);
    PlaceDelayed(Format, [Render = std::move(Render)](std::string_view Text) {
        TClipboardTextStream Out;
        Render(Text, Out);
        return TakeWritten(Out);
    });
}

void TClipboard::PlaceDelayed(Word Format, std::function<QByteArray(std::string_view)> Make)
{
    if (GetClipboardFormatName(Format).empty())
        throw Exception(SUnsupportedClipboardFormat);
    Open();
    try {
        Adding();
        FPending->Custom.erase(Format);
        FPending->Delayed[Format] = std::make_shared<TDelayedBytes>(TDelayedBytes{std::move(Make), {}, {}});
        Publish();
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

// The block is kept at its whole capacity (the tail not yet written, left
// uninitialised) and written with plain copies: a copy writes a million rows
// of cells, and an append through QByteArray's insert for each one cost more
// than the text's own bytes.
struct TClipboardTextStream::TBytes {
    QByteArray Bytes; // Size bytes written, the rest room for more
    qsizetype Size = 0;
};

QByteArray TClipboard::TakeWritten(TClipboardTextStream& Text)
{
    QByteArray Bytes = std::move(Text.FBytes->Bytes);
    Bytes.truncate(Text.FBytes->Size);
    Text.FBytes->Bytes = QByteArray();
    Text.FBytes->Size = 0;
    Bytes.squeeze();
    return Bytes;
}

void TClipboard::SetAsText(TClipboardTextStream& Text)
{
    QByteArray Bytes = TakeWritten(Text);
    if (const qsizetype End = Bytes.indexOf('\0'); End >= 0)
        Bytes.truncate(End);
    // Bytes that are not UTF-8 read as the run-time library decodes them.
    if (!QByteArrayView(Bytes).isValidUtf8()) {
        const WideString Units = Utf8ToUtf16(String(Bytes.constData(), Bytes.size()));
        Bytes = QString::fromUtf16(Units.data(), static_cast<qsizetype>(Units.size())).toUtf8();
    }
    Bytes.squeeze();
    Open();
    try {
        Adding();
        FPending->Text = std::move(Bytes);
        Publish();
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

// ---- TClipboardTextStream -----------------------------------------------------------------

TClipboardTextStream::TClipboardTextStream() : FBytes(std::make_unique<TBytes>()) {}

TClipboardTextStream::~TClipboardTextStream() = default;

Integer TClipboardTextStream::Read(void*, Integer)
{
    return 0;
}

Integer TClipboardTextStream::Write(const void* Buffer, Integer Count)
{
    if (Count <= 0)
        return 0;
    TBytes& Block = *FBytes;
    const qsizetype End = Block.Size + Count;
    if (End > Block.Bytes.size()) {
        // Doubling by realloc: a mapped block's pages move, a heap block's
        // bytes are copied (Reserve spares a writer that knows its size).
        constexpr qsizetype FirstCapacity = 64 * 1024;
        Block.Bytes.resize(std::max({End, 2 * Block.Bytes.size(), FirstCapacity}));
    }
    std::memcpy(Block.Bytes.data() + Block.Size, Buffer, static_cast<std::size_t>(Count));
    Block.Size = End;
    return Count;
}

void TClipboardTextStream::Reserve(Int64 Capacity)
{
    QByteArray& Bytes = FBytes->Bytes;
    if (Capacity <= Bytes.size())
        return;
    // Exactly this much: a resize past the capacity would round the block
    // up to a power of two. A room the system refuses is only a forecast
    // missed: the block stays and grows as the bytes come.
    try {
        Bytes.reserve(static_cast<qsizetype>(Capacity));
    } catch (const std::bad_alloc&) {
        return;
    }
    Bytes.resize(static_cast<qsizetype>(Capacity));
}

Int64 TClipboardTextStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    const Int64 Size = GetSize();
    const Int64 Target = Origin == soBeginning ? Offset : Size + Offset;
    if (Target != Size)
        throw EStreamError("The clipboard's text stream only appends");
    return Size;
}

Int64 TClipboardTextStream::GetSize()
{
    return static_cast<Int64>(FBytes->Size);
}

void TClipboardTextStream::SetSize(Int64 NewSize)
{
    if (NewSize == 0)
        *FBytes = TBytes();
    else if (NewSize != GetSize())
        throw EStreamError("The clipboard's text stream only appends");
}

UINT MetafileClipboardFormat()
{
    static const UINT Format = RegisterClipboardFormat("Station Metafile");
    return Format;
}

void TClipboard::Assign(TPersistent* Source)
{
    if (auto* Metafile = dynamic_cast<TMetafile*>(Source)) {
        TMemoryStream Stream;
        Metafile->SaveToStream(&Stream);
        SetBuffer(Word(MetafileClipboardFormat()), Stream.GetMemory(), Integer(Stream.GetSize()));
        return;
    }
    if (auto* Bitmap = dynamic_cast<TBitmap*>(Source)) {
        TGdiBitmapObject* Data = BitmapData(Bitmap->GetHandle());
        if (!Data)
            throw Exception(SInvalidClipboardHandle);
        SetAsHandle(CF_BITMAP, CreateBitmapFromImage(Data->Image.copy()));
        return;
    }
    TPersistent::Assign(Source);
}

void TClipboard::AssignTo(TPersistent* Dest)
{
    if (auto* Metafile = dynamic_cast<TMetafile*>(Dest)) {
        const HANDLE Block = GetAsHandle(Word(MetafileClipboardFormat()));
        if (!Block)
            throw Exception(SUnsupportedClipboardFormat);
        const auto* Bytes = static_cast<const char*>(GlobalLock(Block));
        TMemoryStream Stream;
        Stream.WriteBuffer(Bytes, Integer(GlobalSize(Block)));
        GlobalUnlock(Block);
        Stream.SetPosition(0);
        // Read into a fresh metafile first: a damaged block changes nothing.
        TMetafile Read;
        Read.LoadFromStream(&Stream);
        Metafile->Assign(&Read);
        return;
    }
    if (auto* Bitmap = dynamic_cast<TBitmap*>(Dest)) {
        const QMimeData* Data = DesktopClipboardData();
        QImage Image =
            Data && Data->hasImage() ? qvariant_cast<QImage>(Data->imageData()) : QImage();
        if (Image.isNull())
            throw Exception(SUnsupportedClipboardFormat);
        Bitmap->SetHandle(CreateBitmapFromImage(Image.convertToFormat(QImage::Format_RGB32)));
        return;
    }
    TPersistent::AssignTo(Dest);
}

TClipboard* Clipboard()
{
    static TClipboard* Instance = new TClipboard; // used until the very end
    return Instance;
}
