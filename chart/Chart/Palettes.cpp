// The named colour palettes and ApplyPalette.

#include "chart/Chart/Palettes.h"

#include "chart/Chart/CustomChart.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/Teeconst.h"

#include <iterator>

// Holds a fixed table of named colour lists and hands one of them to a chart by index. Rows() is
// the single source: the TColorPalettes constructor takes its names from it in order and
// PaletteColors takes the colours by the same index, so list position and table position must stay
// equal. Applying by index looks the colours up, passes them to the overload for raw arrays and
// then has the chart redrawn. The shared ColorPalettes list is made by ChartPalettesStartup, but
// the static members read the table directly and work without it.
TColorPalettes* ColorPalettes = nullptr;

namespace {

// BBGGRR as written: FF0000 is pure blue.
const TColor ExcelPalette[] = {
    TColor(0xFF9999), TColor(0x663399), TColor(0xCCFFFF), TColor(0xFFFFCC), TColor(0x660066),
    TColor(0x8080FF), TColor(0xCC6600), TColor(0xFFCCCC), TColor(0x800000), TColor(0xFF00FF),
    TColor(0x00FFFF), TColor(0xFFFF00), TColor(0x800080), TColor(0x000080), TColor(0x808000),
    TColor(0xFF0000), TColor(0xFFCC00), TColor(0xFFFFCC), TColor(0xCCFFCC), TColor(0x00FFFF),
    TColor(0xFFCC99), TColor(0xCC99FF)};
const TColor VictorianPalette[] = {TColor(0xA1A55D), TColor(0x3153C4), TColor(0x0996E7),
                                   TColor(0x4AE8F6), TColor(0xA7A2B1), TColor(0x84A7C9),
                                   TColor(0x51798C), TColor(0xB7CDD8), TColor(0x536508),
                                   TColor(0x7BD8F7), TColor(0x846401)};
// A colour may occur twice, as 0xFFCCCC does here at positions 2 and 9; the code below works by
// position and never looks an entry up by colour.
const TColor PastelsPalette[] = {
    TColor(0xFFFFCC), TColor(0xCCFFFF), TColor(0xFFCCCC), TColor(0xCCCC00), TColor(0xCCCCCC),
    TColor(0x999900), TColor(0x999999), TColor(0xCCCCFF), TColor(0x66CCFF), TColor(0xFFCCCC),
    TColor(0x9999FF), TColor(0x99FFFF), TColor(0xFFCC99), TColor(0xCCFFCC)};
const TColor SolidPalette[] = {TColor(0xFF0000), TColor(0x0000FF), TColor(0x00FF00),
                               TColor(0x00CCFF), TColor(0x404040), TColor(0x00FFFF),
                               TColor(0xC000FF), TColor(0xFFFFFF)};
const TColor ClassicPalette[] = {TColor(0xFF0000), TColor(0x00FF00), TColor(0xFFFF00),
                                 TColor(0x0000FF), TColor(0xFF00FF), TColor(0x00FFFF),
                                 TColor(0x800000), TColor(0x008000), TColor(0x808000),
                                 TColor(0x000080), TColor(0x800080), TColor(0x008080)};
const TColor WebPalette[] = {TColor(0x00A5FF), TColor(0xCE0000), TColor(0x00CE00),
                             TColor(0x40FFFF), TColor(0xFFFF40), TColor(0xFF40FF),
                             TColor(0x0040FF), TColor(0xA58080), TColor(0x408080)};
const TColor ModernPalette[] = {
    TColor(0x6699FF), TColor(0x6666FF), TColor(0xFFCC99), TColor(0x669966), TColor(0x99CCCC),
    TColor(0xCC6699), TColor(0x6666CC), TColor(0x99CCFF), TColor(0xFF6699), TColor(0xCCCCCC),
    TColor(0xCCFF66), TColor(0xFF9966), TColor(0x996699), TColor(0xFFCCCC)};
const TColor RainbowPalette[] = {
    TColor(0x000099), TColor(0x0000C3), TColor(0x0000EE), TColor(0x001AFF), TColor(0x0046FF),
    TColor(0x0073FF), TColor(0x009FFF), TColor(0x00CBFF), TColor(0x00F7FF), TColor(0x08F4E3),
    TColor(0x11E7C3), TColor(0x1BDAA3), TColor(0x25CD83), TColor(0x2EC063), TColor(0x38B342),
    TColor(0x42A622), TColor(0x4B9A02), TColor(0x6A870C), TColor(0x8A751A), TColor(0xAA6328),
    TColor(0xCB5036), TColor(0xEB3E44), TColor(0xFF2A61), TColor(0xFF1596), TColor(0xFF00CC)};
const TColor WindowsXPPalette[] = {
    TColor(0xFE9B82), TColor(0x24D1FC), TColor(0x0DBC7C), TColor(0x2F85FD), TColor(0xFCFEFD),
    TColor(0x214EE2), TColor(0xD63829), TColor(0x0094B7), TColor(0x00865A), TColor(0x0046D2),
    TColor(0xFAE5D3), TColor(0xD8D8D8), TColor(0x7B715F)};
const TColor MacOSPalette[] = {
    TColor(0xFFFFFF), TColor(0x05F3FC), TColor(0x0264FF), TColor(0x0608DD),
    TColor(0x8408F2), TColor(0xA50046), TColor(0xD40000), TColor(0xEAAB02),
    TColor(0x14B71F), TColor(0x116400), TColor(0x052C56), TColor(0x3A7190),
    TColor(0xC0C0C0), TColor(0x808080), TColor(0x404040), TColor(0x000000)};
const TColor WindowsVistaPalette[] = {
    TColor(0xD21F00), TColor(0x0102E0), TColor(0x02661E), TColor(0x7ECDE8), TColor(0xACABAF),
    TColor(0xD9D0A4), TColor(0x3C3B3D), TColor(0x31DD95), TColor(0x01009E), TColor(0x74F7DC),
    TColor(0xFDFD45), TColor(0x748ED1), TColor(0x91D8A0), TColor(0x657AD5), TColor(0xD99596)};
// Blue, green and red are equal in each entry and fall by 0x10 from 0xF0 to 0x10, so the 15 greys
// contain neither pure white nor pure black.
const TColor GrayScalePalette[] = {
    TColor(0xF0F0F0), TColor(0xE0E0E0), TColor(0xD0D0D0), TColor(0xC0C0C0), TColor(0xB0B0B0),
    TColor(0xA0A0A0), TColor(0x909090), TColor(0x808080), TColor(0x707070), TColor(0x606060),
    TColor(0x505050), TColor(0x404040), TColor(0x303030), TColor(0x202020), TColor(0x101010)};
const TColor OperaPalette[] = {TColor(0xA36644), TColor(0x359CF3), TColor(0x144CF1),
                               TColor(0xA8974E), TColor(0x6B402B), TColor(0x637B1D),
                               TColor(0x0E08B3), TColor(0x5DC0F2), TColor(0x9EB75D),
                               TColor(0x707070), TColor(0x8DEAF3), TColor(0xB4B4B4)};
const TColor WarmPalette[] = {TColor(0x8DEAF3), TColor(0x5DC0F2), TColor(0x359CF3),
                              TColor(0x1C81F5), TColor(0x156BF3), TColor(0x144CF1),
                              TColor(0x0A18E6), TColor(0x0E08B3)};
const TColor CoolPalette[] = {TColor(0x6B402B), TColor(0x8C543B), TColor(0xA36644),
                              TColor(0xA8974E), TColor(0x9EB75D), TColor(0x8AA041),
                              TColor(0x7D922B), TColor(0x637B1D)};

// One line of the table. It borrows both its name and its colours, so they have to live as long as
// the table does.
struct TPaletteRow {
    const String* Name;
    const TColor* Colours; // nil: the library's default palette
    Integer Count;
};

// The compiler deduces N from the array, so a colour added to a palette is counted without further
// edits. Name's address is kept, so pass a lasting String and not a temporary.
template <std::size_t N> TPaletteRow Row(const String& Name, const TColor (&Colours)[N])
{
    return TPaletteRow{&Name, Colours, static_cast<Integer>(N)};
}

// The table is built on the first call and shared afterwards. The order of its rows is the public
// palette index: a row put in the middle would shift the meaning of each index after it, so new
// palettes belong at the end.
const std::vector<TPaletteRow>& Rows()
{
    static const std::vector<TPaletteRow> rows{TPaletteRow{&TeeMsg_ThemeStandard, nullptr, 0},
                                               Row(TeeMsg_ThemeExcel, ExcelPalette),
                                               Row(TeeMsg_ThemeVictorian, VictorianPalette),
                                               Row(TeeMsg_ThemePastels, PastelsPalette),
                                               Row(TeeMsg_ThemeSolid, SolidPalette),
                                               Row(TeeMsg_ThemeClassic, ClassicPalette),
                                               Row(TeeMsg_ThemeWeb, WebPalette),
                                               Row(TeeMsg_ThemeModern, ModernPalette),
                                               Row(TeeMsg_ThemeRainbow, RainbowPalette),
                                               Row(TeeMsg_ThemeWinXP, WindowsXPPalette),
                                               Row(TeeMsg_ThemeMacOS, MacOSPalette),
                                               Row(TeeMsg_ThemeWinVista, WindowsVistaPalette),
                                               Row(TeeMsg_ThemeGrayScale, GrayScalePalette),
                                               Row(TeeMsg_ThemeOpera, OperaPalette),
                                               Row(TeeMsg_ThemeWarm, WarmPalette),
                                               Row(TeeMsg_ThemeCool, CoolPalette)};
    return rows;
}

} // namespace

TColorPalettes::TColorPalettes()
{
    // The names are added in table order and the list must stay unsorted, as AddTo gives out list
    // positions as palette indexes.
    for (const TPaletteRow& row : Rows())
        Add(*row.Name);
}

void TColorPalettes::AddTo(TStrings* Items, bool AddDefault)
{
    if (AddDefault)
        Items->Add(TeeMsg_Default);
    // The object slot carries the number i itself, not an address, so read it back as an integer
    // and never dereference or free it. Index 0 gives a nil object, the same as the "Default"
    // line, and both therefore lead to the default palette.
    for (Integer i = 0; i < GetCount(); ++i)
        Items->AddObject(Get(i), reinterpret_cast<TObject*>(static_cast<std::intptr_t>(i)));
}

std::vector<TColor> TColorPalettes::PaletteColors(Integer Index)
{
    // Row 0 is refused along with the indexes outside the table because its Colours is nil. With
    // 16 rows, 1 to 15 pass, while -1, 0 and 16 give an empty result.
    if (Index < 1 || Index >= static_cast<Integer>(Rows().size()))
        return {};
    const TPaletteRow& row = Rows()[static_cast<std::size_t>(Index)];
    return std::vector<TColor>(row.Colours, row.Colours + row.Count);
}

// Chart must not be nil, as both overloads use it unchecked.
void TColorPalettes::ApplyPalette(TCustomAxisPanel* Chart, Integer Index)
{
    const std::vector<TColor> colours = PaletteColors(Index);
    // An empty result gives a HighIndex of 0 - 1 = -1, which the other overload takes as "no
    // custom palette". Solid, index 4, has 8 colours and gives 7.
    ApplyPalette(Chart, colours.data(), static_cast<Integer>(colours.size()) - 1);
    // Other panels have no index to store. Index is handed on as it came, without being limited to
    // the table.
    if (auto* chart = dynamic_cast<TCustomChart*>(Chart))
        chart->StorePaletteIndex(Index);
    Chart->Invalidate();
}

void TColorPalettes::ApplyPalette(TCustomAxisPanel* Chart, const TColor* Colours, Integer HighIndex)
{
    // Tested before Colours is touched, since the pointer may be nil when there are no colours.
    if (HighIndex < 0)
        Chart->SetCustomPalette({});
    else
        Chart->SetCustomPalette(std::vector<TColor>(Colours, Colours + HighIndex + 1));
    // Comes after the new palette is set, so that whatever reacts to the change finds the new
    // colours. This overload does not invalidate the chart itself.
    Chart->ColorPaletteChanged();
}

void ChartPalettesStartup()
{
    // A second call keeps the existing list, so pointers to it stay valid. The list is freed at
    // program end by TChartRegistryEnd in Registry.cpp.
    if (!ColorPalettes)
        ColorPalettes = new TColorPalettes;
}
