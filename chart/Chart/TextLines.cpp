/*
 * Copies and streams a string list owned elsewhere, so the reader and the writer both work
 * straight on the owner's lines.
 */
#include "chart/Chart/TextLines.h"

#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/StringList.h"

void TChartTextLines::Assign(TPersistent* Source)
{
    if (auto* other = dynamic_cast<TChartTextLines*>(Source)) {
        FStrings->Assign(other->FStrings);
        return;
    }
    TPersistent::Assign(Source);
}

void TChartTextLines::DefineProperties(TFiler* Filer)
{
    TStrings* strings = FStrings;
    bool hasData = strings->GetCount() > 0;
    // With an ancestor only a difference counts: a list emptied against a filled ancestor is still
    // written, an equal one is not.
    if (auto* ancestor = dynamic_cast<TChartTextLines*>(Filer->GetAncestor()))
        hasData = !strings->Equals(ancestor->FStrings);
    Filer->DefineProperty(
        "Strings", [strings](TReader* Reader) { Reader->ReadStrings(strings); },
        [strings](TWriter* Writer) { Writer->WriteStrings(strings); }, hasData);
}
