// The English texts of the chart library.
//
// Sections: the globals (in the order they are filled); TeeSetConstants,
// one line per text; the table of names and the unit's start and end.
//
// The globals are constructed, and filled, before the program's ordinary
// start-up code runs (init_priority), so that the canvas unit's start-up and
// any registration made before main can read them.

#include "chart/Teeconst.h"

#include <iterator>

// Lower init_priority numbers are constructed earlier, and objects without one come after those
// that have one. Within a source file equal numbers follow the order of definition, so the strings
// below exist by the time TeeconstUnit, defined last with the same number, fills them. The
// attribute is accepted only on objects of class type at namespace scope.
#define TEE_EARLY __attribute__((init_priority(1010)))

// Has its value from construction, unlike the strings below, because TeeSetConstants only reads
// it, to build three file messages. It must hold the extension, without a dot, before that
// function runs.
String TeeMsg_TeeExtension TEE_EARLY = "tee";
// Pointers and bools with constant initialisers have their values before any constructor runs, so
// these four need no TEE_EARLY; the attribute would not be accepted on them either.
TObject* TeeEnglishLanguage = nullptr;
TObject* TeeLanguage = nullptr;
bool TeeLanguageHotKeyAtEnd = false;
bool TeeLanguageCanUpper = true;

// These strings are constructed empty and get their text when TeeconstUnit calls TeeSetConstants.
// A new text takes a definition here, an assignment in TeeSetConstants and a row in
// TeeMessageTable; without the row it cannot be reached through TeeMessages, and
// TeeReleaseConstants leaves it filled.
String TeeMsg_Copyright TEE_EARLY;
String TeeMsg_Test TEE_EARLY;
String TeeMsg_LegendFirstValue TEE_EARLY;
String TeeMsg_LegendColorWidth TEE_EARLY;
String TeeMsg_SeriesSetDataSource TEE_EARLY;
String TeeMsg_SeriesInvDataSource TEE_EARLY;
String TeeMsg_FillSample TEE_EARLY;
String TeeMsg_AxisLogDateTime TEE_EARLY;
String TeeMsg_AxisLogNotPositive TEE_EARLY;
String TeeMsg_AxisLabelSep TEE_EARLY;
String TeeMsg_AxisIncrementNeg TEE_EARLY;
String TeeMsg_AxisMinMax TEE_EARLY;
String TeeMsg_AxisMaxMin TEE_EARLY;
String TeeMsg_AxisNotFinite TEE_EARLY;
String TeeMsg_AxisLogBase TEE_EARLY;
String TeeMsg_MaxPointsPerPage TEE_EARLY;
String TeeMsg_3dPercent TEE_EARLY;
String TeeMsg_CircularSeries TEE_EARLY;
String TeeMsg_WarningHiColor TEE_EARLY;
String TeeMsg_DefaultPercentOf TEE_EARLY;
String TeeMsg_DefaultPercentOf2 TEE_EARLY;
String TeeMsg_DefPercentFormat TEE_EARLY;
String TeeMsg_DefValueFormat TEE_EARLY;
String TeeMsg_DefLogValueFormat TEE_EARLY;
String TeeMsg_AxisTitle TEE_EARLY;
String TeeMsg_AxisLabels TEE_EARLY;
String TeeMsg_RefreshInterval TEE_EARLY;
String TeeMsg_SeriesParentNoSelf TEE_EARLY;
String TeeMsg_GalleryLine TEE_EARLY;
String TeeMsg_GalleryPoint TEE_EARLY;
String TeeMsg_GalleryArea TEE_EARLY;
String TeeMsg_GalleryBar TEE_EARLY;
String TeeMsg_GalleryHorizBar TEE_EARLY;
String TeeMsg_Stack TEE_EARLY;
String TeeMsg_GalleryPie TEE_EARLY;
String TeeMsg_GalleryCircled TEE_EARLY;
String TeeMsg_GalleryFastLine TEE_EARLY;
String TeeMsg_GalleryHorizLine TEE_EARLY;
String TeeMsg_PieSample1 TEE_EARLY;
String TeeMsg_PieSample2 TEE_EARLY;
String TeeMsg_PieSample3 TEE_EARLY;
String TeeMsg_PieSample4 TEE_EARLY;
String TeeMsg_PieSample5 TEE_EARLY;
String TeeMsg_PieSample6 TEE_EARLY;
String TeeMsg_PieSample7 TEE_EARLY;
String TeeMsg_PieSample8 TEE_EARLY;
String TeeMsg_GalleryLogoFont TEE_EARLY;
String TeeMsg_Editing TEE_EARLY;
String TeeMsg_GalleryStandard TEE_EARLY;
String TeeMsg_GalleryExtended TEE_EARLY;
String TeeMsg_GalleryFunctions TEE_EARLY;
String TeeMsg_EditChart TEE_EARLY;
String TeeMsg_PrintPreview TEE_EARLY;
String TeeMsg_ExportChart TEE_EARLY;
String TeeMsg_CustomAxes TEE_EARLY;
String TeeMsg_InvalidEditorClass TEE_EARLY;
String TeeMsg_MissingEditorClass TEE_EARLY;
String TeeMsg_GalleryArrow TEE_EARLY;
String TeeMsg_ExpFinish TEE_EARLY;
String TeeMsg_ExpNext TEE_EARLY;
String TeeMsg_GalleryGantt TEE_EARLY;
// Numbered names are separate variables, not an array: code that walks the samples has to name
// each one or look the names up in the table.
String TeeMsg_GanttSample1 TEE_EARLY;
String TeeMsg_GanttSample2 TEE_EARLY;
String TeeMsg_GanttSample3 TEE_EARLY;
String TeeMsg_GanttSample4 TEE_EARLY;
String TeeMsg_GanttSample5 TEE_EARLY;
String TeeMsg_GanttSample6 TEE_EARLY;
String TeeMsg_GanttSample7 TEE_EARLY;
String TeeMsg_GanttSample8 TEE_EARLY;
String TeeMsg_GanttSample9 TEE_EARLY;
String TeeMsg_GanttSample10 TEE_EARLY;
String TeeMsg_ChangeSeriesTitle TEE_EARLY;
String TeeMsg_NewSeriesTitle TEE_EARLY;
String TeeMsg_DateTime TEE_EARLY;
String TeeMsg_TopAxis TEE_EARLY;
String TeeMsg_BottomAxis TEE_EARLY;
String TeeMsg_LeftAxis TEE_EARLY;
String TeeMsg_RightAxis TEE_EARLY;
String TeeMsg_SureToDelete TEE_EARLY;
String TeeMsg_DateTimeFormat TEE_EARLY;
String TeeMsg_Default TEE_EARLY;
String TeeMsg_ValuesFormat TEE_EARLY;
String TeeMsg_Maximum TEE_EARLY;
String TeeMsg_Minimum TEE_EARLY;
String TeeMsg_DesiredIncrement TEE_EARLY;
String TeeMsg_IncorrectMaxMinValue TEE_EARLY;
String TeeMsg_EnterDateTime TEE_EARLY;
String TeeMsg_SureToApply TEE_EARLY;
String TeeMsg_SelectedSeries TEE_EARLY;
String TeeMsg_RefreshData TEE_EARLY;
String TeeMsg_DefaultFontSize TEE_EARLY;
String TeeMsg_DefaultEditorSize TEE_EARLY;
String TeeMsg_DefaultEditorHeight TEE_EARLY;
String TeeMsg_FunctionAdd TEE_EARLY;
String TeeMsg_FunctionSubtract TEE_EARLY;
String TeeMsg_FunctionMultiply TEE_EARLY;
String TeeMsg_FunctionDivide TEE_EARLY;
String TeeMsg_FunctionHigh TEE_EARLY;
String TeeMsg_FunctionLow TEE_EARLY;
String TeeMsg_FunctionAverage TEE_EARLY;
String TeeMsg_GalleryShape TEE_EARLY;
String TeeMsg_GalleryBubble TEE_EARLY;
String TeeMsg_FunctionNone TEE_EARLY;
String TeeMsg_None TEE_EARLY;
String TeeMsg_PrivateDeclarations TEE_EARLY;
String TeeMsg_PublicDeclarations TEE_EARLY;
String TeeMsg_DefaultFontName TEE_EARLY;
String TeeMsg_CheckPointerSize TEE_EARLY;
String TeeMsg_About TEE_EARLY;
// The three tc names lack the TeeMsg_ prefix but are rows of the table like the others, so a
// search of the table by prefix would miss them.
String tcAdditional TEE_EARLY;
String tcDControls TEE_EARLY;
String tcQReport TEE_EARLY;
String TeeMsg_DataSet TEE_EARLY;
String TeeMsg_AskDataSet TEE_EARLY;
String TeeMsg_SingleRecord TEE_EARLY;
String TeeMsg_AskDataSource TEE_EARLY;
String TeeMsg_Summary TEE_EARLY;
String TeeMsg_FunctionPeriod TEE_EARLY;
String TeeMsg_WizardTab TEE_EARLY;
String TeeMsg_ChartWizard TEE_EARLY;
String TeeMsg_ClearImage TEE_EARLY;
String TeeMsg_BrowseImage TEE_EARLY;
String TeeMsg_WizardSureToClose TEE_EARLY;
String TeeMsg_FieldNotFound TEE_EARLY;
String TeeMsg_DepthAxis TEE_EARLY;
String TeeMsg_PieOther TEE_EARLY;
String TeeMsg_ShapeGallery1 TEE_EARLY;
String TeeMsg_ShapeGallery2 TEE_EARLY;
String TeeMsg_ValuesX TEE_EARLY;
String TeeMsg_ValuesY TEE_EARLY;
String TeeMsg_ValuesPie TEE_EARLY;
String TeeMsg_ValuesBar TEE_EARLY;
String TeeMsg_ValuesAngle TEE_EARLY;
String TeeMsg_ValuesGanttStart TEE_EARLY;
String TeeMsg_ValuesGanttEnd TEE_EARLY;
String TeeMsg_ValuesGanttNextTask TEE_EARLY;
String TeeMsg_ValuesBubbleRadius TEE_EARLY;
String TeeMsg_ValuesArrowEndX TEE_EARLY;
String TeeMsg_ValuesArrowEndY TEE_EARLY;
String TeeMsg_Legend TEE_EARLY;
String TeeMsg_Title TEE_EARLY;
String TeeMsg_Foot TEE_EARLY;
String TeeMsg_Period TEE_EARLY;
String TeeMsg_PeriodRange TEE_EARLY;
String TeeMsg_CalcPeriod TEE_EARLY;
String TeeMsg_SmallDotsPen TEE_EARLY;
String TeeMsg_InvalidTeeFile TEE_EARLY;
String TeeMsg_WrongTeeFileFormat TEE_EARLY;
String TeeMsg_EmptyTeeFile TEE_EARLY;
String TeeMsg_ChartAxesCategoryName TEE_EARLY;
String TeeMsg_ChartAxesCategoryDesc TEE_EARLY;
String TeeMsg_ChartWallsCategoryName TEE_EARLY;
String TeeMsg_ChartWallsCategoryDesc TEE_EARLY;
String TeeMsg_ChartTitlesCategoryName TEE_EARLY;
String TeeMsg_ChartTitlesCategoryDesc TEE_EARLY;
String TeeMsg_Chart3DCategoryName TEE_EARLY;
String TeeMsg_Chart3DCategoryDesc TEE_EARLY;
String TeeMsg_CustomAxesEditor TEE_EARLY;
String TeeMsg_Series TEE_EARLY;
String TeeMsg_SeriesList TEE_EARLY;
String TeeMsg_PageOfPages TEE_EARLY;
String TeeMsg_FileSize TEE_EARLY;
String TeeMsg_First TEE_EARLY;
String TeeMsg_Prior TEE_EARLY;
String TeeMsg_Next TEE_EARLY;
String TeeMsg_Last TEE_EARLY;
String TeeMsg_Insert TEE_EARLY;
String TeeMsg_Delete TEE_EARLY;
String TeeMsg_Edit TEE_EARLY;
String TeeMsg_Post TEE_EARLY;
String TeeMsg_Cancel TEE_EARLY;
String TeeMsg_All TEE_EARLY;
String TeeMsg_Index TEE_EARLY;
String TeeMsg_Text TEE_EARLY;
String TeeMsg_AsBMP TEE_EARLY;
String TeeMsg_BMPFilter TEE_EARLY;
String TeeMsg_AsEMF TEE_EARLY;
String TeeMsg_EMFFilter TEE_EARLY;
String TeeMsg_ExportPanelNotSet TEE_EARLY;
String TeeMsg_Normal TEE_EARLY;
String TeeMsg_NoBorder TEE_EARLY;
String TeeMsg_Dotted TEE_EARLY;
String TeeMsg_Colors TEE_EARLY;
String TeeMsg_Filled TEE_EARLY;
String TeeMsg_Marks TEE_EARLY;
String TeeMsg_Stairs TEE_EARLY;
String TeeMsg_Points TEE_EARLY;
String TeeMsg_Height TEE_EARLY;
String TeeMsg_Hollow TEE_EARLY;
String TeeMsg_Point2D TEE_EARLY;
String TeeMsg_Triangle TEE_EARLY;
String TeeMsg_Star TEE_EARLY;
String TeeMsg_Circle TEE_EARLY;
String TeeMsg_DownTri TEE_EARLY;
String TeeMsg_Cross TEE_EARLY;
String TeeMsg_Diamond TEE_EARLY;
String TeeMsg_NoLines TEE_EARLY;
String TeeMsg_Stack100 TEE_EARLY;
String TeeMsg_Pyramid TEE_EARLY;
String TeeMsg_Ellipse TEE_EARLY;
String TeeMsg_InvPyramid TEE_EARLY;
String TeeMsg_Sides TEE_EARLY;
String TeeMsg_SideAll TEE_EARLY;
String TeeMsg_Patterns TEE_EARLY;
String TeeMsg_Exploded TEE_EARLY;
String TeeMsg_Shadow TEE_EARLY;
String TeeMsg_SemiPie TEE_EARLY;
String TeeMsg_Rectangle TEE_EARLY;
String TeeMsg_VertLine TEE_EARLY;
String TeeMsg_HorizLine TEE_EARLY;
String TeeMsg_Line TEE_EARLY;
String TeeMsg_Cube TEE_EARLY;
String TeeMsg_DiagCross TEE_EARLY;
String TeeMsg_CanNotFindTempPath TEE_EARLY;
String TeeMsg_CanNotCreateTempChart TEE_EARLY;
String TeeMsg_CanNotEmailChart TEE_EARLY;
String TeeMsg_SeriesDelete TEE_EARLY;
String TeeMsg_NoSeriesSelected TEE_EARLY;
String TeeMsg_CannotLoadChartFromURL TEE_EARLY;
String TeeMsg_CannotLoadSeriesDataFromURL TEE_EARLY;
String TeeMsg_AsJPEG TEE_EARLY;
String TeeMsg_JPEGFilter TEE_EARLY;
String TeeMsg_AsGIF TEE_EARLY;
String TeeMsg_GIFFilter TEE_EARLY;
String TeeMsg_AsPNG TEE_EARLY;
String TeeMsg_PNGFilter TEE_EARLY;
String TeeMsg_AsPCX TEE_EARLY;
String TeeMsg_PCXFilter TEE_EARLY;
String TeeMsg_AsVML TEE_EARLY;
String TeeMsg_VMLFilter TEE_EARLY;
String TeeMsg_AskLanguage TEE_EARLY;
String TeeMsg_Gradient TEE_EARLY;
String TeeMsg_WantToSave TEE_EARLY;
String TeeMsg_NativeFilter TEE_EARLY;
String TeeMsg_Property TEE_EARLY;
String TeeMsg_Value TEE_EARLY;
String TeeMsg_Yes TEE_EARLY;
String TeeMsg_No TEE_EARLY;
String TeeMsg_Image TEE_EARLY;
String TeeMsg_FunctionCustom TEE_EARLY;
String TeeMsg_AsPDF TEE_EARLY;
String TeeMsg_PDFFilter TEE_EARLY;
String TeeMsg_AsPS TEE_EARLY;
String TeeMsg_PSFilter TEE_EARLY;
String TeeMsg_GalleryHorizArea TEE_EARLY;
String TeeMsg_SelfStack TEE_EARLY;
String TeeMsg_DarkPen TEE_EARLY;
String TeeMsg_SelectFolder TEE_EARLY;
String TeeMsg_BDEAlias TEE_EARLY;
String TeeMsg_ADOConnection TEE_EARLY;
String TeeMsg_Apply TEE_EARLY;
String TeeMsg_AddNewGroup TEE_EARLY;
String TeeMsg_ChangeGroupName TEE_EARLY;
String TeeMsg_GroupName TEE_EARLY;
String TeeMsg_FunctionMedian TEE_EARLY;
String TeeMsg_FunctionMode TEE_EARLY;
String TeeMsg_Options TEE_EARLY;
String TeeMsg_DepthTopAxis TEE_EARLY;
String TeeMsg_View2D TEE_EARLY;
String TeeMsg_Outline TEE_EARLY;
String TeeMsg_TextFilter1 TEE_EARLY;
String TeeMsg_TextFilter2 TEE_EARLY;
String TeeMsg_TextFilter3 TEE_EARLY;
String TeeMsg_TextFilter4 TEE_EARLY;
String TeeMsg_TextFilter5 TEE_EARLY;
String TeeMsg_XMLFilter TEE_EARLY;
String TeeMsg_HTMLFilter TEE_EARLY;
String TeeMsg_ExcelFilter TEE_EARLY;
String TeeMsg_ViewOrthoRight TEE_EARLY;
String TeeMsg_ViewOrthoLeft TEE_EARLY;
String TeeMsg_View3DFront TEE_EARLY;
String TeeMsg_View3DRight TEE_EARLY;
String TeeMsg_View3DLeft TEE_EARLY;
String TeeMsg_AsSVG TEE_EARLY;
String TeeMsg_SVGFilter TEE_EARLY;
String TeeMsg_SubTitle TEE_EARLY;
String TeeMsg_SubFoot TEE_EARLY;
String TeeMsg_FunctionSubset TEE_EARLY;
String TeeMsg_Hexagon TEE_EARLY;
String TeeMsg_AntiAlias TEE_EARLY;
String TeeMsg_Percent TEE_EARLY;
String TeeMsg_Smooth TEE_EARLY;
String TeeMsg_Blur TEE_EARLY;
String TeeMsg_Width TEE_EARLY;
String TeeMsg_Resize TEE_EARLY;
String TeeMsg_Left TEE_EARLY;
String TeeMsg_Top TEE_EARLY;
String TeeMsg_Crop TEE_EARLY;
String TeeMsg_Invert TEE_EARLY;
String TeeMsg_GrayScale TEE_EARLY;
String TeeMsg_Mosaic TEE_EARLY;
String TeeMsg_Flip TEE_EARLY;
String TeeMsg_Reverse TEE_EARLY;
String TeeMsg_Brightness TEE_EARLY;
String TeeMsg_Color TEE_EARLY;
String TeeMsg_HueLumSat TEE_EARLY;
String TeeMsg_Sharpen TEE_EARLY;
String TeeMsg_GammaCorrection TEE_EARLY;
String TeeMsg_Emboss TEE_EARLY;
String TeeMsg_Contrast TEE_EARLY;
String TeeMsg_Rotate TEE_EARLY;
String TeeMsg_Back TEE_EARLY;
String TeeMsg_Autosize TEE_EARLY;
String TeeMsg_Mirror TEE_EARLY;
String TeeMsg_Columns TEE_EARLY;
String TeeMsg_Rows TEE_EARLY;
String TeeMsg_Tile TEE_EARLY;
String TeeMsg_Bevel TEE_EARLY;
String TeeMsg_Zoom TEE_EARLY;
String TeeMsg_ThemeDefault TEE_EARLY;
String TeeMsg_ThemeStandard TEE_EARLY;
String TeeMsg_ThemeExcel TEE_EARLY;
String TeeMsg_ThemeVictorian TEE_EARLY;
String TeeMsg_ThemePastels TEE_EARLY;
String TeeMsg_ThemeSolid TEE_EARLY;
String TeeMsg_ThemeClassic TEE_EARLY;
String TeeMsg_ThemeWeb TEE_EARLY;
String TeeMsg_ThemeModern TEE_EARLY;
String TeeMsg_ThemeRainbow TEE_EARLY;
String TeeMsg_ThemeWinXP TEE_EARLY;
String TeeMsg_ThemeMacOS TEE_EARLY;
String TeeMsg_ThemeWinVista TEE_EARLY;
String TeeMsg_ThemeGrayScale TEE_EARLY;
String TeeMsg_ThemeOpera TEE_EARLY;
String TeeMsg_ThemeWarm TEE_EARLY;
String TeeMsg_ThemeCool TEE_EARLY;
String TeeMsg_MenuFilters TEE_EARLY;
String TeeMsg_CrossTab TEE_EARLY;
String TeeMsg_DBSumEditCaption TEE_EARLY;

// Sets the texts by plain assignment, so calling it again puts the English ones back over any
// others. The strings must be constructed already; TeeMsg_TeeExtension is read, not set.
// Placeholders such as %s and %d are part of a text's contract: another text put in the same
// string has to keep their number, kinds and order, or formatting it with the same arguments goes
// wrong.
void TeeSetConstants()
{
    TeeMsg_Copyright = "Chart library of the measurement station";
    TeeMsg_Test = "Test...";
    // Limits such as > 0 are words in the message, not values taken from the checking code: when a
    // check changes its bound, the text has to follow.
    TeeMsg_LegendFirstValue = "First Legend Value must be > 0";
    TeeMsg_LegendColorWidth = "Legend Color Width must be > 0%";
    TeeMsg_SeriesSetDataSource = "No ParentChart to validate DataSource";
    // One %s for whatever names the rejected source: Table1 gives "No valid DataSource: Table1".
    TeeMsg_SeriesInvDataSource = "No valid DataSource: %s";
    TeeMsg_FillSample = "FillSampleValues NumValues must be > 0";
    TeeMsg_AxisLogDateTime = "DateTime Axis cannot be Logarithmic";
    TeeMsg_AxisLogNotPositive = "Logarithmic Axis Min and Max values should be >= 0";
    TeeMsg_AxisLabelSep = "Labels Separation % must be greater than 0";
    TeeMsg_AxisIncrementNeg = "Axis increment must be >= 0";
    // This text and the next state one rule, minimum <= maximum, from its two ends, and equal
    // values satisfy both. A change to the rule needs both wordings changed.
    TeeMsg_AxisMinMax = "Axis Minimum Value must be <= Maximum";
    TeeMsg_AxisMaxMin = "Axis Maximum Value must be >= Minimum";
    // Both places are %s, so the rejected number has to arrive as text: Minimum and NAN give "Axis
    // Minimum must be a finite number, not NAN".
    TeeMsg_AxisNotFinite = "Axis %s must be a finite number, not %s";
    // Base 1 is excluded because a logarithm to a base divides by the base's own logarithm: for 8
    // to base 2 that is ln 8 / ln 2 = 3, while base 1 would divide by ln 1 = 0.
    TeeMsg_AxisLogBase = "Axis Logarithmic Base should be <> 1 and > 0";
    TeeMsg_MaxPointsPerPage = "MaxPointsPerPage must be >= 0";
    // Two %d, lower bound first: 1 and 100 give "3D effect percent must be between 1 and 100". The
    // bounds come from the arguments here, unlike the refresh interval text, which has 0 and 60
    // written in.
    TeeMsg_3dPercent = "3D effect percent must be between %d and %d";
    TeeMsg_CircularSeries = "Circular Series dependences are not allowed";
    TeeMsg_WarningHiColor = "16k Color or greater required to get better look";
    // The order is part, then whole: 25% and 200 give "25% of 200". The next text takes the same
    // two arguments and differs only in the carriage return after the part, which puts the rest on
    // a second line where \r is taken as a line break.
    TeeMsg_DefaultPercentOf = "%s of %s";
    TeeMsg_DefaultPercentOf2 = "%s\rof %s";
    // A digit mask: # shows a digit only where there is one, 0 always shows one. Read so, 12.5
    // becomes "12.5 %" and 0.5 becomes "0.5 %".
    TeeMsg_DefPercentFormat = "##0.## %";
    // The comma asks for thousands separators and the last ### for up to three decimals: 1234.5
    // becomes 1,234.5 and 1234.56789 becomes 1,234.568, where the locale uses these signs.
    TeeMsg_DefValueFormat = "#,##0.###";
    // The escaped quotes belong to the mask: they mark x10 as literal text standing between the
    // mantissa and the exponent part E+0.
    TeeMsg_DefLogValueFormat = "#.0 \"x10\" E+0";
    TeeMsg_AxisTitle = "Axis Title";
    TeeMsg_AxisLabels = "Axis Labels";
    TeeMsg_RefreshInterval = "Refresh Interval must be between 0 and 60";
    TeeMsg_SeriesParentNoSelf = "Series.ParentChart is not myself!";
    // Some gallery words recur in other strings, such as Line in TeeMsg_Line and Bar in
    // TeeMsg_ValuesBar. They are separate variables, so changing one leaves the others alone.
    TeeMsg_GalleryLine = "Line";
    TeeMsg_GalleryPoint = "Point";
    TeeMsg_GalleryArea = "Area";
    TeeMsg_GalleryBar = "Bar";
    TeeMsg_GalleryHorizBar = "Horiz. Bar";
    TeeMsg_Stack = "Stack";
    TeeMsg_GalleryPie = "Pie";
    TeeMsg_GalleryCircled = "Circled";
    TeeMsg_GalleryFastLine = "Fast Line";
    TeeMsg_GalleryHorizLine = "Horiz. Line";
    TeeMsg_PieSample1 = "Cars";
    TeeMsg_PieSample2 = "Phones";
    TeeMsg_PieSample3 = "Tables";
    TeeMsg_PieSample4 = "Monitors";
    TeeMsg_PieSample5 = "Lamps";
    TeeMsg_PieSample6 = "Keyboards";
    TeeMsg_PieSample7 = "Bikes";
    TeeMsg_PieSample8 = "Chairs";
    // A font face name rather than a caption, so it is not a word to translate; the same goes for
    // the Arial in TeeMsg_DefaultFontName.
    TeeMsg_GalleryLogoFont = "Courier New";
    // Chart1 gives "Editing Chart1". A text in another language may move the %s within the phrase,
    // as long as exactly one remains.
    TeeMsg_Editing = "Editing %s";
    TeeMsg_GalleryStandard = "Standard";
    TeeMsg_GalleryExtended = "Extended";
    TeeMsg_GalleryFunctions = "Functions";
    // In menu and button captions & marks the next letter as the access key: d here, P for the
    // print preview and x for the export, so the three do not clash in one menu. A literal
    // ampersand would be written as &&.
    TeeMsg_EditChart = "E&dit Chart...";
    TeeMsg_PrintPreview = "&Print Preview...";
    TeeMsg_ExportChart = "E&xport Chart...";
    TeeMsg_CustomAxes = "Custom Axes...";
    // Two %s, the owner's name first: Series1 and TFoo give "Series1: Invalid Editor Class: TFoo".
    // The next text has only the first of them.
    TeeMsg_InvalidEditorClass = "%s: Invalid Editor Class: %s";
    TeeMsg_MissingEditorClass = "%s: has no Editor Dialog";
    TeeMsg_GalleryArrow = "Arrow";
    TeeMsg_ExpFinish = "&Finish";
    TeeMsg_ExpNext = "&Next >";
    TeeMsg_GalleryGantt = "Gantt";
    TeeMsg_GanttSample1 = "Design";
    TeeMsg_GanttSample2 = "Prototyping";
    TeeMsg_GanttSample3 = "Development";
    TeeMsg_GanttSample4 = "Sales";
    TeeMsg_GanttSample5 = "Marketing";
    TeeMsg_GanttSample6 = "Testing";
    TeeMsg_GanttSample7 = "Manufacture";
    TeeMsg_GanttSample8 = "Debugging";
    TeeMsg_GanttSample9 = "New Version";
    TeeMsg_GanttSample10 = "Banking";
    TeeMsg_ChangeSeriesTitle = "Change Series Title";
    TeeMsg_NewSeriesTitle = "New Series Title:";
    TeeMsg_DateTime = "DateTime";
    TeeMsg_TopAxis = "Top Axis";
    TeeMsg_BottomAxis = "Bottom Axis";
    TeeMsg_LeftAxis = "Left Axis";
    TeeMsg_RightAxis = "Right Axis";
    // The blank before the question mark is part of the text: Series1 gives "Delete Series1 ?".
    TeeMsg_SureToDelete = "Delete %s ?";
    // The access key is the m inside the word, not its first letter. The values format caption
    // below uses the same letter, so the two are distinct keys only in separate windows.
    TeeMsg_DateTimeFormat = "DateTime For&mat:";
    TeeMsg_Default = "Default";
    TeeMsg_ValuesFormat = "Values For&mat:";
    TeeMsg_Maximum = "Maximum";
    TeeMsg_Minimum = "Minimum";
    // The %s stands inside the phrase: DateTime gives "Desired DateTime Increment".
    TeeMsg_DesiredIncrement = "Desired %s Increment";
    // The reason goes in at the end as it stands, so a reason that ends with a full stop ends the
    // whole message with one.
    TeeMsg_IncorrectMaxMinValue = "Incorrect value. Reason: %s";
    // Describes the expected input as days followed by a time: by this wording 1 12:00:00 stands
    // for one and a half days. It is only a description, so a change in what the input accepts
    // needs a change here.
    TeeMsg_EnterDateTime = "Enter [Number of Days] [hh:mm:ss]";
    TeeMsg_SureToApply = "Apply Changes ?";
    TeeMsg_SelectedSeries = "(Selected Series)";
    TeeMsg_RefreshData = "&Refresh Data";
    // A number held as text, since the table's rows point to Strings. This one and the two below
    // have to hold digits only, or they could not be converted to numbers.
    TeeMsg_DefaultFontSize = "8";
    TeeMsg_DefaultEditorSize = "414";
    TeeMsg_DefaultEditorHeight = "347";
    TeeMsg_FunctionAdd = "Add";
    TeeMsg_FunctionSubtract = "Subtract";
    TeeMsg_FunctionMultiply = "Multiply";
    TeeMsg_FunctionDivide = "Divide";
    TeeMsg_FunctionHigh = "High";
    TeeMsg_FunctionLow = "Low";
    TeeMsg_FunctionAverage = "Average";
    TeeMsg_GalleryShape = "Shape";
    TeeMsg_GalleryBubble = "Bubble";
    // The name says none but the text is Copy; the "(none)" wording belongs to TeeMsg_None, on the
    // next line. Mixing the two up changes what the user reads.
    TeeMsg_FunctionNone = "Copy";
    TeeMsg_None = "(none)";
    // The braces are part of this text and the next: they make a Pascal comment, so the text can
    // stand in source code as it is. A replacement must not have a closing brace inside, which
    // would end the comment early.
    TeeMsg_PrivateDeclarations = "{ Private declarations }";
    TeeMsg_PublicDeclarations = "{ Public declarations }";
    TeeMsg_DefaultFontName = "Arial";
    TeeMsg_CheckPointerSize = "Pointer size must be greater than zero";
    TeeMsg_About = "Abo&ut...";
    tcAdditional = "Additional";
    tcDControls = "Data Controls";
    tcQReport = "Reports";
    TeeMsg_DataSet = "Dataset";
    // The same word as TeeMsg_DataSet, but with an access key and a colon for use as a field
    // label. Where & is not interpreted, the plain string is the one to use.
    TeeMsg_AskDataSet = "&Dataset:";
    TeeMsg_SingleRecord = "Single Record";
    TeeMsg_AskDataSource = "&DataSource:";
    TeeMsg_Summary = "Summary";
    // An error text, in spite of a name that resembles the function names above. The bound is
    // included: by this wording a period of 0 passes and -1 does not.
    TeeMsg_FunctionPeriod = "Function Period should be >= 0";
    TeeMsg_WizardTab = "Business";
    TeeMsg_ChartWizard = "Chart Wizard...";
    TeeMsg_ClearImage = "Clea&r";
    TeeMsg_BrowseImage = "B&rowse...";
    TeeMsg_WizardSureToClose = "Are you sure that you want to close the Chart Wizard?";
    TeeMsg_FieldNotFound = "Field %s does not exist";
    // Reads Depth Right although the name gives no side. The other depth axis has its own string,
    // TeeMsg_DepthTopAxis, so the two can be told apart in a list of axes.
    TeeMsg_DepthAxis = "Depth Right";
    TeeMsg_PieOther = "Other";
    TeeMsg_ShapeGallery1 = "abc";
    TeeMsg_ShapeGallery2 = "123";
    // The value names from here to EndY are written without blanks, as NextTask and EndX show.
    // Code that compares a stored name with one of them would stop matching once the text is
    // changed.
    TeeMsg_ValuesX = "X";
    TeeMsg_ValuesY = "Y";
    TeeMsg_ValuesPie = "Pie";
    TeeMsg_ValuesBar = "Bar";
    TeeMsg_ValuesAngle = "Angle";
    TeeMsg_ValuesGanttStart = "Start";
    TeeMsg_ValuesGanttEnd = "End";
    TeeMsg_ValuesGanttNextTask = "NextTask";
    TeeMsg_ValuesBubbleRadius = "Radius";
    TeeMsg_ValuesArrowEndX = "EndX";
    TeeMsg_ValuesArrowEndY = "EndY";
    TeeMsg_Legend = "Legend";
    TeeMsg_Title = "Title";
    TeeMsg_Foot = "Footer";
    TeeMsg_Period = "Period";
    TeeMsg_PeriodRange = "Period range";
    // The %s stands in the middle and the colon closes the label: Average gives "Calculate Average
    // every:".
    TeeMsg_CalcPeriod = "Calculate %s every:";
    TeeMsg_SmallDotsPen = "Small Dots";
    // The extension is copied in at this moment: with tee the text becomes "Invalid Chart in *.tee
    // file". A later change to TeeMsg_TeeExtension leaves this and the next two texts as they are
    // until TeeSetConstants runs again.
    TeeMsg_InvalidTeeFile = "Invalid Chart in *." + TeeMsg_TeeExtension + " file";
    TeeMsg_WrongTeeFileFormat = "Wrong *." + TeeMsg_TeeExtension + " file format";
    TeeMsg_EmptyTeeFile = "Empty *." + TeeMsg_TeeExtension + " file";
    // Category texts come in pairs, a Name and a Desc, for axes, walls, titles and 3D. The
    // description repeats the name and adds "properties and events", so renaming a category means
    // changing both strings.
    TeeMsg_ChartAxesCategoryName = "Chart Axes";
    TeeMsg_ChartAxesCategoryDesc = "Chart Axes properties and events";
    TeeMsg_ChartWallsCategoryName = "Chart Walls";
    TeeMsg_ChartWallsCategoryDesc = "Chart Walls properties and events";
    TeeMsg_ChartTitlesCategoryName = "Chart Titles";
    TeeMsg_ChartTitlesCategoryDesc = "Chart Titles properties and events";
    TeeMsg_Chart3DCategoryName = "Chart 3D";
    TeeMsg_Chart3DCategoryDesc = "Chart 3D properties and events";
    // The trailing blank is part of the text: joined with 2 it gives "Custom 2", and without the
    // blank it would give "Custom2".
    TeeMsg_CustomAxesEditor = "Custom ";
    TeeMsg_Series = "Series";
    TeeMsg_SeriesList = "Series...";
    // Page first, total second: 2 and 5 give "Page 2 of 5". Both are %d, so swapped arguments
    // would not be refused but would read "Page 5 of 2".
    TeeMsg_PageOfPages = "Page %d of %d";
    // The size goes in as a whole number of bytes, without scaling to larger units: 2048 gives
    // "2048 bytes".
    TeeMsg_FileSize = "%d bytes";
    TeeMsg_First = "First";
    TeeMsg_Prior = "Prior";
    TeeMsg_Next = "Next";
    TeeMsg_Last = "Last";
    TeeMsg_Insert = "Insert";
    TeeMsg_Delete = "Delete";
    TeeMsg_Edit = "Edit";
    TeeMsg_Post = "Post";
    TeeMsg_Cancel = "Cancel";
    // The brackets keep this entry apart from an item that is really named all; TeeMsg_None is
    // bracketed the same way.
    TeeMsg_All = "(all)";
    TeeMsg_Index = "Index";
    TeeMsg_Text = "Text";
    TeeMsg_AsBMP = "as &Bitmap";
    // Filter texts join a description and a pattern with a bar, the form file dialogs read:
    // "Bitmaps (*.bmp)" is shown and *.bmp selects the files. The pattern appears on both sides,
    // so a new extension has to be changed twice. Only the part before the bar is for translation.
    TeeMsg_BMPFilter = "Bitmaps (*.bmp)|*.bmp";
    TeeMsg_AsEMF = "as &Metafile";
    TeeMsg_EMFFilter = "Enhanced Metafiles (*.emf)|*.emf";
    TeeMsg_ExportPanelNotSet = "Panel property is not set in Export format";
    TeeMsg_Normal = "Normal";
    TeeMsg_NoBorder = "No Border";
    TeeMsg_Dotted = "Dotted";
    TeeMsg_Colors = "Colors";
    TeeMsg_Filled = "Filled";
    TeeMsg_Marks = "Marks";
    TeeMsg_Stairs = "Stairs";
    TeeMsg_Points = "Points";
    TeeMsg_Height = "Height";
    TeeMsg_Hollow = "Hollow";
    TeeMsg_Point2D = "Point 2D";
    TeeMsg_Triangle = "Triangle";
    TeeMsg_Star = "Star";
    TeeMsg_Circle = "Circle";
    TeeMsg_DownTri = "Down Tri.";
    TeeMsg_Cross = "Cross";
    TeeMsg_Diamond = "Diamond";
    TeeMsg_NoLines = "No Lines";
    // The % is a plain sign here, as it is in the legend width and label separation messages.
    // Passing such a text to a formatter as the pattern would make the sign the start of a
    // placeholder.
    TeeMsg_Stack100 = "Stack 100%";
    TeeMsg_Pyramid = "Pyramid";
    TeeMsg_Ellipse = "Ellipse";
    TeeMsg_InvPyramid = "Inv. Pyramid";
    TeeMsg_Sides = "Sides";
    TeeMsg_SideAll = "Side All";
    TeeMsg_Patterns = "Patterns";
    TeeMsg_Exploded = "Exploded";
    TeeMsg_Shadow = "Shadow";
    TeeMsg_SemiPie = "Semi Pie";
    TeeMsg_Rectangle = "Rectangle";
    TeeMsg_VertLine = "Vert.Line";
    TeeMsg_HorizLine = "Horiz.Line";
    TeeMsg_Line = "Line";
    TeeMsg_Cube = "Cube";
    TeeMsg_DiagCross = "Diag.Cross";
    TeeMsg_CanNotFindTempPath = "Can not find Temp folder";
    TeeMsg_CanNotCreateTempChart = "Can not create Temp file";
    // The error goes in as %d, so it has to be an integer: 2 gives "Can not email chart. Mapi
    // Error: 2".
    TeeMsg_CanNotEmailChart = "Can not email chart. Mapi Error: %d";
    // The index comes first, then the highest valid index, not the number of points. With 5 points
    // and index 7 the arguments are 7 and 4, giving "ValueIndex 7 out of bounds (0 to 4)."
    TeeMsg_SeriesDelete = "Series Delete: ValueIndex %d out of bounds (0 to %d).";
    TeeMsg_NoSeriesSelected = "No Series selected";
    // The code comes first and the address second, and the kinds differ, %d and %s, so swapped
    // arguments would put a string where a number is due. The series data text below takes the
    // same pair.
    TeeMsg_CannotLoadChartFromURL = "Error code: %d downloading Chart from URL: %s";
    TeeMsg_CannotLoadSeriesDataFromURL = "Error code: %d downloading Series data from URL: %s";
    TeeMsg_AsJPEG = "as &JPEG";
    TeeMsg_JPEGFilter = "JPEG files (*.jpg)|*.jpg";
    TeeMsg_AsGIF = "as &GIF";
    TeeMsg_GIFFilter = "GIF files (*.gif)|*.gif";
    TeeMsg_AsPNG = "as &PNG";
    TeeMsg_PNGFilter = "PNG files (*.png)|*.png";
    // The access key is X, while the PNG caption above uses P, so the two stay apart in one menu.
    TeeMsg_AsPCX = "as PC&X";
    TeeMsg_PCXFilter = "PCX files (*.pcx)|*.pcx";
    TeeMsg_AsVML = "as &VML (HTM)";
    // The pattern is *.htm, the same as in TeeMsg_HTMLFilter further down, so the file extension
    // alone does not tell the two kinds apart; the chosen filter has to.
    TeeMsg_VMLFilter = "VML files (*.htm)|*.htm";
    TeeMsg_AskLanguage = "&Language...";
    TeeMsg_Gradient = "Gradient";
    // No blank before the question mark, unlike the delete question above: Chart1 gives "Do you
    // want to save Chart1?".
    TeeMsg_WantToSave = "Do you want to save %s?";
    // Only a description, with no bar and no pattern, unlike the picture filters above. A complete
    // dialog filter still needs a bar and a pattern joined to it, for which TeeMsg_TeeExtension
    // holds the extension.
    TeeMsg_NativeFilter = "Chart files";
    TeeMsg_Property = "Property";
    TeeMsg_Value = "Value";
    TeeMsg_Yes = "Yes";
    TeeMsg_No = "No";
    TeeMsg_Image = "(image)";
    TeeMsg_FunctionCustom = "y = f(x)";
    TeeMsg_AsPDF = "as &PDF";
    TeeMsg_PDFFilter = "PDF files (*.pdf)|*.pdf";
    // Has no &, so this export caption carries no access key of its own.
    TeeMsg_AsPS = "as PostScript";
    // The pattern covers only *.eps, so a file ending in .ps is not matched by it.
    TeeMsg_PSFilter = "PostScript files (*.eps)|*.eps";
    // The carriage return splits the caption in two, Horizontal above Area, where \r is taken as a
    // line break; TeeMsg_DefaultPercentOf2 uses the same mark.
    TeeMsg_GalleryHorizArea = "Horizontal\rArea";
    TeeMsg_SelfStack = "Self Stacked";
    TeeMsg_DarkPen = "Dark Border";
    TeeMsg_SelectFolder = "Select database folder";
    TeeMsg_BDEAlias = "&Alias:";
    TeeMsg_ADOConnection = "&Connection:";
    TeeMsg_Apply = "&Apply";
    TeeMsg_AddNewGroup = "Add new group";
    TeeMsg_ChangeGroupName = "Change group name";
    TeeMsg_GroupName = "Group name:";
    TeeMsg_FunctionMedian = "Median";
    TeeMsg_FunctionMode = "Mode";
    TeeMsg_Options = "Options";
    TeeMsg_DepthTopAxis = "Depth Top";
    TeeMsg_View2D = "2D";
    TeeMsg_Outline = "Outline";
    // The first of the five is the bare word Text, without a bar, so it is no filter by itself.
    // The other four are complete. The comma and tab kinds have extensions of their own, but the
    // second and the fifth both select *.txt, so only the filter the user picks tells plain text
    // from space separated text.
    TeeMsg_TextFilter1 = "Text";
    TeeMsg_TextFilter2 = "Text files (*.txt)|*.txt";
    TeeMsg_TextFilter3 = "Comma separated (*.csv)|*.csv";
    TeeMsg_TextFilter4 = "Tab separated (*.tsv)|*.tsv";
    TeeMsg_TextFilter5 = "Space separated (*.txt)|*.txt";
    TeeMsg_XMLFilter = "XML files (*.xml)|*.xml";
    TeeMsg_HTMLFilter = "HTML files (*.htm)|*.htm";
    TeeMsg_ExcelFilter = "Spreadsheet files (*.xls)|*.xls";
    TeeMsg_ViewOrthoRight = "Orthogonal Right";
    TeeMsg_ViewOrthoLeft = "Orthogonal Left";
    TeeMsg_View3DFront = "3D Front";
    TeeMsg_View3DRight = "3D Right";
    TeeMsg_View3DLeft = "3D Left";
    TeeMsg_AsSVG = "as &SVG";
    TeeMsg_SVGFilter = "SVG files (*.svg)|*.svg";
    TeeMsg_SubTitle = "SubTitle";
    TeeMsg_SubFoot = "SubFooter";
    TeeMsg_FunctionSubset = "Subset";
    TeeMsg_Hexagon = "Hexagon";
    TeeMsg_AntiAlias = "Antialias";
    TeeMsg_Percent = "Percent";
    TeeMsg_Smooth = "Smooth";
    TeeMsg_Blur = "Blur";
    TeeMsg_Width = "Width";
    TeeMsg_Resize = "Resize";
    TeeMsg_Left = "Left";
    TeeMsg_Top = "Top";
    TeeMsg_Crop = "Crop";
    TeeMsg_Invert = "Invert";
    // Written with a small s, while TeeMsg_ThemeGrayScale below reads Gray Scale. They are two
    // strings, so neither follows when the other is edited.
    TeeMsg_GrayScale = "Gray scale";
    TeeMsg_Mosaic = "Mosaic";
    TeeMsg_Flip = "Flip";
    TeeMsg_Reverse = "Reverse";
    TeeMsg_Brightness = "Brightness";
    TeeMsg_Color = "Color";
    TeeMsg_HueLumSat = "Hue,Lum,Sat";
    TeeMsg_Sharpen = "Sharpen";
    TeeMsg_GammaCorrection = "Gamma correction";
    TeeMsg_Emboss = "Emboss";
    TeeMsg_Contrast = "Contrast";
    TeeMsg_Rotate = "Rotate";
    TeeMsg_Back = "Back";
    TeeMsg_Autosize = "Autosize";
    TeeMsg_Mirror = "Mirror";
    TeeMsg_Columns = "Columns";
    TeeMsg_Rows = "Rows";
    TeeMsg_Tile = "Tile";
    TeeMsg_Bevel = "Bevel";
    TeeMsg_Zoom = "Zoom";
    TeeMsg_ThemeDefault = "Default";
    TeeMsg_ThemeStandard = "Standard";
    // The text shown is Spreadsheet, not the word in the variable's name. The table lists the
    // variable's name, so a theme text has to be looked up by that and not by what the user sees.
    TeeMsg_ThemeExcel = "Spreadsheet";
    TeeMsg_ThemeVictorian = "Victorian";
    TeeMsg_ThemePastels = "Pastels";
    TeeMsg_ThemeSolid = "Solid";
    TeeMsg_ThemeClassic = "Classic";
    TeeMsg_ThemeWeb = "Web";
    TeeMsg_ThemeModern = "Modern";
    TeeMsg_ThemeRainbow = "Rainbow";
    TeeMsg_ThemeWinXP = "Windows XP";
    TeeMsg_ThemeMacOS = "Mac OS";
    TeeMsg_ThemeWinVista = "Windows Vista";
    TeeMsg_ThemeGrayScale = "Gray Scale";
    TeeMsg_ThemeOpera = "Opera";
    TeeMsg_ThemeWarm = "Warm";
    TeeMsg_ThemeCool = "Cool";
    TeeMsg_MenuFilters = "Filters...";
    TeeMsg_CrossTab = "Cross Tab";
    TeeMsg_DBSumEditCaption = "Database Chart";
}

namespace {

// Pairs each listed string's name with its address, so a text can be found by name and read or
// replaced in place. The rows hold pointers, not copies, so a change to a string shows through the
// table at once. The compiler does not tie a name to its pointer: a mistyped row would put a text
// under the wrong name. TeeMsg_TeeExtension is the closing row although it is the first string
// defined.
const TTeeMessage TeeMessageTable[] = {
    {"TeeMsg_Copyright", &TeeMsg_Copyright},
    {"TeeMsg_Test", &TeeMsg_Test},
    {"TeeMsg_LegendFirstValue", &TeeMsg_LegendFirstValue},
    {"TeeMsg_LegendColorWidth", &TeeMsg_LegendColorWidth},
    {"TeeMsg_SeriesSetDataSource", &TeeMsg_SeriesSetDataSource},
    {"TeeMsg_SeriesInvDataSource", &TeeMsg_SeriesInvDataSource},
    {"TeeMsg_FillSample", &TeeMsg_FillSample},
    {"TeeMsg_AxisLogDateTime", &TeeMsg_AxisLogDateTime},
    {"TeeMsg_AxisLogNotPositive", &TeeMsg_AxisLogNotPositive},
    {"TeeMsg_AxisLabelSep", &TeeMsg_AxisLabelSep},
    {"TeeMsg_AxisIncrementNeg", &TeeMsg_AxisIncrementNeg},
    {"TeeMsg_AxisMinMax", &TeeMsg_AxisMinMax},
    {"TeeMsg_AxisMaxMin", &TeeMsg_AxisMaxMin},
    {"TeeMsg_AxisNotFinite", &TeeMsg_AxisNotFinite},
    {"TeeMsg_AxisLogBase", &TeeMsg_AxisLogBase},
    {"TeeMsg_MaxPointsPerPage", &TeeMsg_MaxPointsPerPage},
    {"TeeMsg_3dPercent", &TeeMsg_3dPercent},
    {"TeeMsg_CircularSeries", &TeeMsg_CircularSeries},
    {"TeeMsg_WarningHiColor", &TeeMsg_WarningHiColor},
    {"TeeMsg_DefaultPercentOf", &TeeMsg_DefaultPercentOf},
    {"TeeMsg_DefaultPercentOf2", &TeeMsg_DefaultPercentOf2},
    {"TeeMsg_DefPercentFormat", &TeeMsg_DefPercentFormat},
    {"TeeMsg_DefValueFormat", &TeeMsg_DefValueFormat},
    {"TeeMsg_DefLogValueFormat", &TeeMsg_DefLogValueFormat},
    {"TeeMsg_AxisTitle", &TeeMsg_AxisTitle},
    {"TeeMsg_AxisLabels", &TeeMsg_AxisLabels},
    {"TeeMsg_RefreshInterval", &TeeMsg_RefreshInterval},
    {"TeeMsg_SeriesParentNoSelf", &TeeMsg_SeriesParentNoSelf},
    {"TeeMsg_GalleryLine", &TeeMsg_GalleryLine},
    {"TeeMsg_GalleryPoint", &TeeMsg_GalleryPoint},
    {"TeeMsg_GalleryArea", &TeeMsg_GalleryArea},
    {"TeeMsg_GalleryBar", &TeeMsg_GalleryBar},
    {"TeeMsg_GalleryHorizBar", &TeeMsg_GalleryHorizBar},
    {"TeeMsg_Stack", &TeeMsg_Stack},
    {"TeeMsg_GalleryPie", &TeeMsg_GalleryPie},
    {"TeeMsg_GalleryCircled", &TeeMsg_GalleryCircled},
    {"TeeMsg_GalleryFastLine", &TeeMsg_GalleryFastLine},
    {"TeeMsg_GalleryHorizLine", &TeeMsg_GalleryHorizLine},
    {"TeeMsg_PieSample1", &TeeMsg_PieSample1},
    {"TeeMsg_PieSample2", &TeeMsg_PieSample2},
    {"TeeMsg_PieSample3", &TeeMsg_PieSample3},
    {"TeeMsg_PieSample4", &TeeMsg_PieSample4},
    {"TeeMsg_PieSample5", &TeeMsg_PieSample5},
    {"TeeMsg_PieSample6", &TeeMsg_PieSample6},
    {"TeeMsg_PieSample7", &TeeMsg_PieSample7},
    {"TeeMsg_PieSample8", &TeeMsg_PieSample8},
    {"TeeMsg_GalleryLogoFont", &TeeMsg_GalleryLogoFont},
    {"TeeMsg_Editing", &TeeMsg_Editing},
    {"TeeMsg_GalleryStandard", &TeeMsg_GalleryStandard},
    {"TeeMsg_GalleryExtended", &TeeMsg_GalleryExtended},
    {"TeeMsg_GalleryFunctions", &TeeMsg_GalleryFunctions},
    {"TeeMsg_EditChart", &TeeMsg_EditChart},
    {"TeeMsg_PrintPreview", &TeeMsg_PrintPreview},
    {"TeeMsg_ExportChart", &TeeMsg_ExportChart},
    {"TeeMsg_CustomAxes", &TeeMsg_CustomAxes},
    {"TeeMsg_InvalidEditorClass", &TeeMsg_InvalidEditorClass},
    {"TeeMsg_MissingEditorClass", &TeeMsg_MissingEditorClass},
    {"TeeMsg_GalleryArrow", &TeeMsg_GalleryArrow},
    {"TeeMsg_ExpFinish", &TeeMsg_ExpFinish},
    {"TeeMsg_ExpNext", &TeeMsg_ExpNext},
    {"TeeMsg_GalleryGantt", &TeeMsg_GalleryGantt},
    {"TeeMsg_GanttSample1", &TeeMsg_GanttSample1},
    {"TeeMsg_GanttSample2", &TeeMsg_GanttSample2},
    {"TeeMsg_GanttSample3", &TeeMsg_GanttSample3},
    {"TeeMsg_GanttSample4", &TeeMsg_GanttSample4},
    {"TeeMsg_GanttSample5", &TeeMsg_GanttSample5},
    {"TeeMsg_GanttSample6", &TeeMsg_GanttSample6},
    {"TeeMsg_GanttSample7", &TeeMsg_GanttSample7},
    {"TeeMsg_GanttSample8", &TeeMsg_GanttSample8},
    {"TeeMsg_GanttSample9", &TeeMsg_GanttSample9},
    {"TeeMsg_GanttSample10", &TeeMsg_GanttSample10},
    {"TeeMsg_ChangeSeriesTitle", &TeeMsg_ChangeSeriesTitle},
    {"TeeMsg_NewSeriesTitle", &TeeMsg_NewSeriesTitle},
    {"TeeMsg_DateTime", &TeeMsg_DateTime},
    {"TeeMsg_TopAxis", &TeeMsg_TopAxis},
    {"TeeMsg_BottomAxis", &TeeMsg_BottomAxis},
    {"TeeMsg_LeftAxis", &TeeMsg_LeftAxis},
    {"TeeMsg_RightAxis", &TeeMsg_RightAxis},
    {"TeeMsg_SureToDelete", &TeeMsg_SureToDelete},
    {"TeeMsg_DateTimeFormat", &TeeMsg_DateTimeFormat},
    {"TeeMsg_Default", &TeeMsg_Default},
    {"TeeMsg_ValuesFormat", &TeeMsg_ValuesFormat},
    {"TeeMsg_Maximum", &TeeMsg_Maximum},
    {"TeeMsg_Minimum", &TeeMsg_Minimum},
    {"TeeMsg_DesiredIncrement", &TeeMsg_DesiredIncrement},
    {"TeeMsg_IncorrectMaxMinValue", &TeeMsg_IncorrectMaxMinValue},
    {"TeeMsg_EnterDateTime", &TeeMsg_EnterDateTime},
    {"TeeMsg_SureToApply", &TeeMsg_SureToApply},
    {"TeeMsg_SelectedSeries", &TeeMsg_SelectedSeries},
    {"TeeMsg_RefreshData", &TeeMsg_RefreshData},
    {"TeeMsg_DefaultFontSize", &TeeMsg_DefaultFontSize},
    {"TeeMsg_DefaultEditorSize", &TeeMsg_DefaultEditorSize},
    {"TeeMsg_DefaultEditorHeight", &TeeMsg_DefaultEditorHeight},
    {"TeeMsg_FunctionAdd", &TeeMsg_FunctionAdd},
    {"TeeMsg_FunctionSubtract", &TeeMsg_FunctionSubtract},
    {"TeeMsg_FunctionMultiply", &TeeMsg_FunctionMultiply},
    {"TeeMsg_FunctionDivide", &TeeMsg_FunctionDivide},
    {"TeeMsg_FunctionHigh", &TeeMsg_FunctionHigh},
    {"TeeMsg_FunctionLow", &TeeMsg_FunctionLow},
    {"TeeMsg_FunctionAverage", &TeeMsg_FunctionAverage},
    {"TeeMsg_GalleryShape", &TeeMsg_GalleryShape},
    {"TeeMsg_GalleryBubble", &TeeMsg_GalleryBubble},
    {"TeeMsg_FunctionNone", &TeeMsg_FunctionNone},
    {"TeeMsg_None", &TeeMsg_None},
    {"TeeMsg_PrivateDeclarations", &TeeMsg_PrivateDeclarations},
    {"TeeMsg_PublicDeclarations", &TeeMsg_PublicDeclarations},
    {"TeeMsg_DefaultFontName", &TeeMsg_DefaultFontName},
    {"TeeMsg_CheckPointerSize", &TeeMsg_CheckPointerSize},
    {"TeeMsg_About", &TeeMsg_About},
    {"tcAdditional", &tcAdditional},
    {"tcDControls", &tcDControls},
    {"tcQReport", &tcQReport},
    {"TeeMsg_DataSet", &TeeMsg_DataSet},
    {"TeeMsg_AskDataSet", &TeeMsg_AskDataSet},
    {"TeeMsg_SingleRecord", &TeeMsg_SingleRecord},
    {"TeeMsg_AskDataSource", &TeeMsg_AskDataSource},
    {"TeeMsg_Summary", &TeeMsg_Summary},
    {"TeeMsg_FunctionPeriod", &TeeMsg_FunctionPeriod},
    {"TeeMsg_WizardTab", &TeeMsg_WizardTab},
    {"TeeMsg_ChartWizard", &TeeMsg_ChartWizard},
    {"TeeMsg_ClearImage", &TeeMsg_ClearImage},
    {"TeeMsg_BrowseImage", &TeeMsg_BrowseImage},
    {"TeeMsg_WizardSureToClose", &TeeMsg_WizardSureToClose},
    {"TeeMsg_FieldNotFound", &TeeMsg_FieldNotFound},
    {"TeeMsg_DepthAxis", &TeeMsg_DepthAxis},
    {"TeeMsg_PieOther", &TeeMsg_PieOther},
    {"TeeMsg_ShapeGallery1", &TeeMsg_ShapeGallery1},
    {"TeeMsg_ShapeGallery2", &TeeMsg_ShapeGallery2},
    {"TeeMsg_ValuesX", &TeeMsg_ValuesX},
    {"TeeMsg_ValuesY", &TeeMsg_ValuesY},
    {"TeeMsg_ValuesPie", &TeeMsg_ValuesPie},
    {"TeeMsg_ValuesBar", &TeeMsg_ValuesBar},
    {"TeeMsg_ValuesAngle", &TeeMsg_ValuesAngle},
    {"TeeMsg_ValuesGanttStart", &TeeMsg_ValuesGanttStart},
    {"TeeMsg_ValuesGanttEnd", &TeeMsg_ValuesGanttEnd},
    {"TeeMsg_ValuesGanttNextTask", &TeeMsg_ValuesGanttNextTask},
    {"TeeMsg_ValuesBubbleRadius", &TeeMsg_ValuesBubbleRadius},
    {"TeeMsg_ValuesArrowEndX", &TeeMsg_ValuesArrowEndX},
    {"TeeMsg_ValuesArrowEndY", &TeeMsg_ValuesArrowEndY},
    {"TeeMsg_Legend", &TeeMsg_Legend},
    {"TeeMsg_Title", &TeeMsg_Title},
    {"TeeMsg_Foot", &TeeMsg_Foot},
    {"TeeMsg_Period", &TeeMsg_Period},
    {"TeeMsg_PeriodRange", &TeeMsg_PeriodRange},
    {"TeeMsg_CalcPeriod", &TeeMsg_CalcPeriod},
    {"TeeMsg_SmallDotsPen", &TeeMsg_SmallDotsPen},
    {"TeeMsg_InvalidTeeFile", &TeeMsg_InvalidTeeFile},
    {"TeeMsg_WrongTeeFileFormat", &TeeMsg_WrongTeeFileFormat},
    {"TeeMsg_EmptyTeeFile", &TeeMsg_EmptyTeeFile},
    {"TeeMsg_ChartAxesCategoryName", &TeeMsg_ChartAxesCategoryName},
    {"TeeMsg_ChartAxesCategoryDesc", &TeeMsg_ChartAxesCategoryDesc},
    {"TeeMsg_ChartWallsCategoryName", &TeeMsg_ChartWallsCategoryName},
    {"TeeMsg_ChartWallsCategoryDesc", &TeeMsg_ChartWallsCategoryDesc},
    {"TeeMsg_ChartTitlesCategoryName", &TeeMsg_ChartTitlesCategoryName},
    {"TeeMsg_ChartTitlesCategoryDesc", &TeeMsg_ChartTitlesCategoryDesc},
    {"TeeMsg_Chart3DCategoryName", &TeeMsg_Chart3DCategoryName},
    {"TeeMsg_Chart3DCategoryDesc", &TeeMsg_Chart3DCategoryDesc},
    {"TeeMsg_CustomAxesEditor", &TeeMsg_CustomAxesEditor},
    {"TeeMsg_Series", &TeeMsg_Series},
    {"TeeMsg_SeriesList", &TeeMsg_SeriesList},
    {"TeeMsg_PageOfPages", &TeeMsg_PageOfPages},
    {"TeeMsg_FileSize", &TeeMsg_FileSize},
    {"TeeMsg_First", &TeeMsg_First},
    {"TeeMsg_Prior", &TeeMsg_Prior},
    {"TeeMsg_Next", &TeeMsg_Next},
    {"TeeMsg_Last", &TeeMsg_Last},
    {"TeeMsg_Insert", &TeeMsg_Insert},
    {"TeeMsg_Delete", &TeeMsg_Delete},
    {"TeeMsg_Edit", &TeeMsg_Edit},
    {"TeeMsg_Post", &TeeMsg_Post},
    {"TeeMsg_Cancel", &TeeMsg_Cancel},
    {"TeeMsg_All", &TeeMsg_All},
    {"TeeMsg_Index", &TeeMsg_Index},
    {"TeeMsg_Text", &TeeMsg_Text},
    {"TeeMsg_AsBMP", &TeeMsg_AsBMP},
    {"TeeMsg_BMPFilter", &TeeMsg_BMPFilter},
    {"TeeMsg_AsEMF", &TeeMsg_AsEMF},
    {"TeeMsg_EMFFilter", &TeeMsg_EMFFilter},
    {"TeeMsg_ExportPanelNotSet", &TeeMsg_ExportPanelNotSet},
    {"TeeMsg_Normal", &TeeMsg_Normal},
    {"TeeMsg_NoBorder", &TeeMsg_NoBorder},
    {"TeeMsg_Dotted", &TeeMsg_Dotted},
    {"TeeMsg_Colors", &TeeMsg_Colors},
    {"TeeMsg_Filled", &TeeMsg_Filled},
    {"TeeMsg_Marks", &TeeMsg_Marks},
    {"TeeMsg_Stairs", &TeeMsg_Stairs},
    {"TeeMsg_Points", &TeeMsg_Points},
    {"TeeMsg_Height", &TeeMsg_Height},
    {"TeeMsg_Hollow", &TeeMsg_Hollow},
    {"TeeMsg_Point2D", &TeeMsg_Point2D},
    {"TeeMsg_Triangle", &TeeMsg_Triangle},
    {"TeeMsg_Star", &TeeMsg_Star},
    {"TeeMsg_Circle", &TeeMsg_Circle},
    {"TeeMsg_DownTri", &TeeMsg_DownTri},
    {"TeeMsg_Cross", &TeeMsg_Cross},
    {"TeeMsg_Diamond", &TeeMsg_Diamond},
    {"TeeMsg_NoLines", &TeeMsg_NoLines},
    {"TeeMsg_Stack100", &TeeMsg_Stack100},
    {"TeeMsg_Pyramid", &TeeMsg_Pyramid},
    {"TeeMsg_Ellipse", &TeeMsg_Ellipse},
    {"TeeMsg_InvPyramid", &TeeMsg_InvPyramid},
    {"TeeMsg_Sides", &TeeMsg_Sides},
    {"TeeMsg_SideAll", &TeeMsg_SideAll},
    {"TeeMsg_Patterns", &TeeMsg_Patterns},
    {"TeeMsg_Exploded", &TeeMsg_Exploded},
    {"TeeMsg_Shadow", &TeeMsg_Shadow},
    {"TeeMsg_SemiPie", &TeeMsg_SemiPie},
    {"TeeMsg_Rectangle", &TeeMsg_Rectangle},
    {"TeeMsg_VertLine", &TeeMsg_VertLine},
    {"TeeMsg_HorizLine", &TeeMsg_HorizLine},
    {"TeeMsg_Line", &TeeMsg_Line},
    {"TeeMsg_Cube", &TeeMsg_Cube},
    {"TeeMsg_DiagCross", &TeeMsg_DiagCross},
    {"TeeMsg_CanNotFindTempPath", &TeeMsg_CanNotFindTempPath},
    {"TeeMsg_CanNotCreateTempChart", &TeeMsg_CanNotCreateTempChart},
    {"TeeMsg_CanNotEmailChart", &TeeMsg_CanNotEmailChart},
    {"TeeMsg_SeriesDelete", &TeeMsg_SeriesDelete},
    {"TeeMsg_NoSeriesSelected", &TeeMsg_NoSeriesSelected},
    {"TeeMsg_CannotLoadChartFromURL", &TeeMsg_CannotLoadChartFromURL},
    {"TeeMsg_CannotLoadSeriesDataFromURL", &TeeMsg_CannotLoadSeriesDataFromURL},
    {"TeeMsg_AsJPEG", &TeeMsg_AsJPEG},
    {"TeeMsg_JPEGFilter", &TeeMsg_JPEGFilter},
    {"TeeMsg_AsGIF", &TeeMsg_AsGIF},
    {"TeeMsg_GIFFilter", &TeeMsg_GIFFilter},
    {"TeeMsg_AsPNG", &TeeMsg_AsPNG},
    {"TeeMsg_PNGFilter", &TeeMsg_PNGFilter},
    {"TeeMsg_AsPCX", &TeeMsg_AsPCX},
    {"TeeMsg_PCXFilter", &TeeMsg_PCXFilter},
    {"TeeMsg_AsVML", &TeeMsg_AsVML},
    {"TeeMsg_VMLFilter", &TeeMsg_VMLFilter},
    {"TeeMsg_AskLanguage", &TeeMsg_AskLanguage},
    {"TeeMsg_Gradient", &TeeMsg_Gradient},
    {"TeeMsg_WantToSave", &TeeMsg_WantToSave},
    {"TeeMsg_NativeFilter", &TeeMsg_NativeFilter},
    {"TeeMsg_Property", &TeeMsg_Property},
    {"TeeMsg_Value", &TeeMsg_Value},
    {"TeeMsg_Yes", &TeeMsg_Yes},
    {"TeeMsg_No", &TeeMsg_No},
    {"TeeMsg_Image", &TeeMsg_Image},
    {"TeeMsg_FunctionCustom", &TeeMsg_FunctionCustom},
    {"TeeMsg_AsPDF", &TeeMsg_AsPDF},
    {"TeeMsg_PDFFilter", &TeeMsg_PDFFilter},
    {"TeeMsg_AsPS", &TeeMsg_AsPS},
    {"TeeMsg_PSFilter", &TeeMsg_PSFilter},
    {"TeeMsg_GalleryHorizArea", &TeeMsg_GalleryHorizArea},
    {"TeeMsg_SelfStack", &TeeMsg_SelfStack},
    {"TeeMsg_DarkPen", &TeeMsg_DarkPen},
    {"TeeMsg_SelectFolder", &TeeMsg_SelectFolder},
    {"TeeMsg_BDEAlias", &TeeMsg_BDEAlias},
    {"TeeMsg_ADOConnection", &TeeMsg_ADOConnection},
    {"TeeMsg_Apply", &TeeMsg_Apply},
    {"TeeMsg_AddNewGroup", &TeeMsg_AddNewGroup},
    {"TeeMsg_ChangeGroupName", &TeeMsg_ChangeGroupName},
    {"TeeMsg_GroupName", &TeeMsg_GroupName},
    {"TeeMsg_FunctionMedian", &TeeMsg_FunctionMedian},
    {"TeeMsg_FunctionMode", &TeeMsg_FunctionMode},
    {"TeeMsg_Options", &TeeMsg_Options},
    {"TeeMsg_DepthTopAxis", &TeeMsg_DepthTopAxis},
    {"TeeMsg_View2D", &TeeMsg_View2D},
    {"TeeMsg_Outline", &TeeMsg_Outline},
    {"TeeMsg_TextFilter1", &TeeMsg_TextFilter1},
    {"TeeMsg_TextFilter2", &TeeMsg_TextFilter2},
    {"TeeMsg_TextFilter3", &TeeMsg_TextFilter3},
    {"TeeMsg_TextFilter4", &TeeMsg_TextFilter4},
    {"TeeMsg_TextFilter5", &TeeMsg_TextFilter5},
    {"TeeMsg_XMLFilter", &TeeMsg_XMLFilter},
    {"TeeMsg_HTMLFilter", &TeeMsg_HTMLFilter},
    {"TeeMsg_ExcelFilter", &TeeMsg_ExcelFilter},
    {"TeeMsg_ViewOrthoRight", &TeeMsg_ViewOrthoRight},
    {"TeeMsg_ViewOrthoLeft", &TeeMsg_ViewOrthoLeft},
    {"TeeMsg_View3DFront", &TeeMsg_View3DFront},
    {"TeeMsg_View3DRight", &TeeMsg_View3DRight},
    {"TeeMsg_View3DLeft", &TeeMsg_View3DLeft},
    {"TeeMsg_AsSVG", &TeeMsg_AsSVG},
    {"TeeMsg_SVGFilter", &TeeMsg_SVGFilter},
    {"TeeMsg_SubTitle", &TeeMsg_SubTitle},
    {"TeeMsg_SubFoot", &TeeMsg_SubFoot},
    {"TeeMsg_FunctionSubset", &TeeMsg_FunctionSubset},
    {"TeeMsg_Hexagon", &TeeMsg_Hexagon},
    {"TeeMsg_AntiAlias", &TeeMsg_AntiAlias},
    {"TeeMsg_Percent", &TeeMsg_Percent},
    {"TeeMsg_Smooth", &TeeMsg_Smooth},
    {"TeeMsg_Blur", &TeeMsg_Blur},
    {"TeeMsg_Width", &TeeMsg_Width},
    {"TeeMsg_Resize", &TeeMsg_Resize},
    {"TeeMsg_Left", &TeeMsg_Left},
    {"TeeMsg_Top", &TeeMsg_Top},
    {"TeeMsg_Crop", &TeeMsg_Crop},
    {"TeeMsg_Invert", &TeeMsg_Invert},
    {"TeeMsg_GrayScale", &TeeMsg_GrayScale},
    {"TeeMsg_Mosaic", &TeeMsg_Mosaic},
    {"TeeMsg_Flip", &TeeMsg_Flip},
    {"TeeMsg_Reverse", &TeeMsg_Reverse},
    {"TeeMsg_Brightness", &TeeMsg_Brightness},
    {"TeeMsg_Color", &TeeMsg_Color},
    {"TeeMsg_HueLumSat", &TeeMsg_HueLumSat},
    {"TeeMsg_Sharpen", &TeeMsg_Sharpen},
    {"TeeMsg_GammaCorrection", &TeeMsg_GammaCorrection},
    {"TeeMsg_Emboss", &TeeMsg_Emboss},
    {"TeeMsg_Contrast", &TeeMsg_Contrast},
    {"TeeMsg_Rotate", &TeeMsg_Rotate},
    {"TeeMsg_Back", &TeeMsg_Back},
    {"TeeMsg_Autosize", &TeeMsg_Autosize},
    {"TeeMsg_Mirror", &TeeMsg_Mirror},
    {"TeeMsg_Columns", &TeeMsg_Columns},
    {"TeeMsg_Rows", &TeeMsg_Rows},
    {"TeeMsg_Tile", &TeeMsg_Tile},
    {"TeeMsg_Bevel", &TeeMsg_Bevel},
    {"TeeMsg_Zoom", &TeeMsg_Zoom},
    {"TeeMsg_ThemeDefault", &TeeMsg_ThemeDefault},
    {"TeeMsg_ThemeStandard", &TeeMsg_ThemeStandard},
    {"TeeMsg_ThemeExcel", &TeeMsg_ThemeExcel},
    {"TeeMsg_ThemeVictorian", &TeeMsg_ThemeVictorian},
    {"TeeMsg_ThemePastels", &TeeMsg_ThemePastels},
    {"TeeMsg_ThemeSolid", &TeeMsg_ThemeSolid},
    {"TeeMsg_ThemeClassic", &TeeMsg_ThemeClassic},
    {"TeeMsg_ThemeWeb", &TeeMsg_ThemeWeb},
    {"TeeMsg_ThemeModern", &TeeMsg_ThemeModern},
    {"TeeMsg_ThemeRainbow", &TeeMsg_ThemeRainbow},
    {"TeeMsg_ThemeWinXP", &TeeMsg_ThemeWinXP},
    {"TeeMsg_ThemeMacOS", &TeeMsg_ThemeMacOS},
    {"TeeMsg_ThemeWinVista", &TeeMsg_ThemeWinVista},
    {"TeeMsg_ThemeGrayScale", &TeeMsg_ThemeGrayScale},
    {"TeeMsg_ThemeOpera", &TeeMsg_ThemeOpera},
    {"TeeMsg_ThemeWarm", &TeeMsg_ThemeWarm},
    {"TeeMsg_ThemeCool", &TeeMsg_ThemeCool},
    {"TeeMsg_MenuFilters", &TeeMsg_MenuFilters},
    {"TeeMsg_CrossTab", &TeeMsg_CrossTab},
    {"TeeMsg_DBSumEditCaption", &TeeMsg_DBSumEditCaption},
    {"TeeMsg_TeeExtension", &TeeMsg_TeeExtension},
};

// The unit's start and end, counted as units are.
struct TTeeconstUnit {
    // Only the first instance fills the texts, so a further one cannot overwrite texts that were
    // changed in the meantime.
    TTeeconstUnit()
    {
        // The old value is tested and then raised: the first construction sees 0 and fills, the
        // second sees 1 and leaves the texts alone.
        if (Count++ == 0)
            TeeSetConstants();
    }
    // Mirrors the constructor: the texts stay filled as long as one instance is left.
    ~TTeeconstUnit()
    {
        // The lowered value is tested: with two instances the first destruction gives 1 and does
        // nothing, the second gives 0 and releases.
        if (--Count == 0)
            TeeReleaseConstants();
    }
    // Shared by all instances. Its constant initialiser gives it the value 0 before any
    // constructor runs, so the early construction of TeeconstUnit finds it ready.
    static inline Integer Count = 0;
};

// Its construction fills the texts and its destruction empties them. It has to stay below the
// strings and keep their priority: placed earlier, it would assign to strings not yet constructed.
// Destruction runs in reverse, so it goes before the strings and the release still finds them
// alive.
const TTeeconstUnit TeeconstUnit TEE_EARLY;

} // namespace

// Hands out the table itself, not a copy: the caller must not free it. Count is only an output,
// whatever it held before is overwritten, and valid rows run from 0 to Count - 1. No closing empty
// row marks the end, so a walk has to use Count.
const TTeeMessage* TeeMessages(Integer& Count)
{
    // Taken from the array's own size, so a row added to or removed from the table needs no number
    // changed here.
    Count = static_cast<Integer>(std::size(TeeMessageTable));
    return TeeMessageTable;
}

// Empties the strings listed in the table, TeeMsg_TeeExtension among them. It runs when the last
// TTeeconstUnit goes; called earlier, it leaves the texts empty for whoever reads them next. A
// second call finds empty strings and changes nothing. The strings themselves stay constructed, so
// they can still be assigned afterwards.
void TeeReleaseConstants()
{
    // Swapping with an empty temporary hands the old buffer to that temporary, which frees it at
    // the end of the statement; clearing the string would normally keep the memory reserved. The
    // row is const, but the String it points to is not.
    for (const TTeeMessage& message : TeeMessageTable)
        String().swap(*message.Text);
}
