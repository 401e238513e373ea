// The streaming entry points of TComponent: they live with the reader and
// writer they call.

#include "platform/classes/Component.h"

#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"

void TComponent::ReadState(TReader* Reader)
{
    Reader->ReadData(this);
}

void TComponent::WriteState(TWriter* Writer)
{
    Writer->WriteData(this);
}

// A non-visual component's place on the designer: Left is the low word of
// DesignInfo, Top the high word, each written when it differs from the
// ancestor's.
void TComponent::DefineProperties(TFiler* Filer)
{
    LongWord ancestorInfo = 0;
    if (auto* ancestor = dynamic_cast<TComponent*>(Filer->GetAncestor()))
        ancestorInfo = static_cast<LongWord>(ancestor->GetDesignInfo());
    const auto info = [this] { return static_cast<LongWord>(GetDesignInfo()); };
    const auto setWord = [this, info](int shift, Integer value) {
        const LongWord mask = LongWord(0xFFFF) << shift;
        const LongWord word = (static_cast<LongWord>(value) & 0xFFFF) << shift;
        SetDesignInfo(static_cast<LongInt>((info() & ~mask) | word));
    };
    Filer->DefineProperty(
        "Left", [setWord](TReader* Reader) { setWord(0, Reader->ReadInteger()); },
        [info](TWriter* Writer) { Writer->WriteInteger(info() & 0xFFFF); },
        (info() & 0xFFFF) != (ancestorInfo & 0xFFFF));
    Filer->DefineProperty(
        "Top", [setWord](TReader* Reader) { setWord(16, Reader->ReadInteger()); },
        [info](TWriter* Writer) { Writer->WriteInteger(info() >> 16); },
        (info() >> 16) != (ancestorInfo >> 16));
}
