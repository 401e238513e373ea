#pragma once
// The named colour palettes a chart can take (ColorPalettes): index 0 is
// the library's default palette, 1..15 the table in Palettes.cpp. Colours
// are 0x00BBGGRR.

#include "platform/graphics/Graphics.h"
#include "platform/rtl/StringList.h"

#include <vector>

class TCustomAxisPanel;

class TColorPalettes : public TStringList {
public:
    TColorPalettes();
    // "Default" first (no object) when AddDefault, then each palette name
    // with its index as the item's object.
    void AddTo(TStrings* Items, bool AddDefault);
    // 1..15: that palette; any other index the default one. A chart
    // control stores the index; the chart is invalidated once.
    static void ApplyPalette(TCustomAxisPanel* Chart, Integer Index);
    // Colours[0..HighIndex] as the chart's palette, -1 empties it; the
    // series that take the palette's colours get them again.
    static void ApplyPalette(TCustomAxisPanel* Chart, const TColor* Colours, Integer HighIndex);
    // The colours of palette Index; empty for the default one.
    static std::vector<TColor> PaletteColors(Integer Index);
};

// Nil until the unit starts.
extern TColorPalettes* ColorPalettes;

void ChartPalettesStartup();
