#pragma once
// The lines of a chart text (a title's Text) as a streamed sub-property:
// written as "Strings" when there is a line, or when they differ from the
// ancestor's. The owner keeps the list; this object only streams it.

#include "platform/classes/Persistent.h"
#include "platform/classes/Published.h"

class TStrings;

class TChartTextLines : public TPersistent {
    STATION_CLASS(TChartTextLines, TPersistent)

public:
    TChartTextLines(TPersistent* Owner, TStrings* Strings) : FOwner(Owner), FStrings(Strings) {}

    // The lines of another TChartTextLines.
    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler* Filer) override;
    TPersistent* GetOwner() const override { return FOwner; }
    TStrings* GetStrings() const { return FStrings; }

private:
    TPersistent* FOwner; // borrowed: the title
    TStrings* FStrings;  // borrowed: the title's list
};
