// Text search: the grid hands it to its center, which hands it to the
// dataset walk of DbUtilsEh.

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/TextOutput.h"
#include "grid/DbUtilsEh.h"

// Searches a grid's dataset for text and reports whether it was found. A call enters at the grid,
// passes to its center, and goes from there to the features object found for the dataset, or to
// the default walk when there is none. The steps keep no state of their own, apart from the
// hourglass cursor that the grid shows around the whole search.
bool TDBGridEhCenter::DefaultLocateText(TCustomDBGridEh* AGrid, const String& FieldName,
                                        const String& Text, TLocateTextOptionsEh Options,
                                        TLocateTextDirectionEh Direction,
                                        TLocateTextMatchingEh Matching,
                                        TLocateTextTreeFindRangeEh TreeFindRange)
{
    return LocateDatasetTextEh(AGrid, FieldName, Text, Options, Direction, Matching,
                               TreeFindRange);
}

bool TDBGridEhCenter::LocateText(TCustomDBGridEh* AGrid, const String& FieldName,
                                 const String& Text, TLocateTextOptionsEh Options,
                                 TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                                 TLocateTextTreeFindRangeEh TreeFindRange)
{
    TDataSource* source = AGrid ? AGrid->GetDataSource() : nullptr;
    // A missing grid or data source reaches this lookup as a null dataset. Without a features
    // object the default walk runs.
    if (TDatasetFeaturesEh* features =
            GetDatasetFeaturesForDataSet(source ? source->GetDataSet() : nullptr))
        return features->LocateText(AGrid, FieldName, Text, Options, Direction, Matching,
                                    TreeFindRange);
    return DefaultLocateText(AGrid, FieldName, Text, Options, Direction, Matching,
                             TreeFindRange);
}

bool TCustomDBGridEh::LocateText(TCustomDBGridEh* AGrid, const String& FieldName,
                                 const String& Text, TLocateTextOptionsEh Options,
                                 TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                                 TLocateTextTreeFindRangeEh TreeFindRange)
{
    // Every push needs exactly one pop, so both the return and the exception path pop before
    // leaving. Without a center the answer is false.
    PushHourglassCursor();
    try {
        const bool found =
            FCenter && FCenter->LocateText(AGrid, FieldName, Text, Options, Direction, Matching,
                                           TreeFindRange);
        PopHourglassCursor();
        return found;
    } catch (...) {
        PopHourglassCursor();
        throw;
    }
}
