// The dataset-features registry and the features of SQL-based datasets.

#include "grid/DbUtilsEh.h"
#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEhFindDlgs.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <limits>
#include <memory>
#include <vector>

namespace {

// The class name is the key, compared without regard to case. The entry owns its features object,
// so lookups can hand out plain pointers: they stay valid when the vector grows and moves its
// entries, but not when the entry is replaced or erased.
struct TFeaturesEntry {
    String DataSetClassName;
    std::unique_ptr<TDatasetFeaturesEh> Features;
};

// In registration order; freed at exit.
std::vector<TFeaturesEntry>& FeaturesRegistry()
{
    static std::vector<TFeaturesEntry> registry;
    return registry;
}

// The result points into the vector, so it must be used before anything is added or erased.
TFeaturesEntry* FindEntry(const String& ClassName)
{
    for (TFeaturesEntry& entry : FeaturesRegistry())
        if (SameText(entry.DataSetClassName, ClassName))
            return &entry;
    return nullptr;
}

// Parent steps from AClass up to the class of that name; max when none.
Integer AncestryDistance(TClass AClass, const String& ClassName)
{
    // The class itself is at distance 0, its parent at 1, and so on. A null AClass skips the loop
    // and counts as unrelated.
    Integer distance = 0;
    for (TClass cls = AClass; cls; cls = cls->ClassParent(), ++distance)
        if (AnsiUpperCase(cls->ClassName()) == AnsiUpperCase(ClassName))
            return distance;
    return std::numeric_limits<Integer>::max();
}

} // namespace

void RegisterDatasetFeaturesEh(TClass DatasetFeaturesClass, TClass DataSetClass)
{
    if (!DataSetClass || !DatasetFeaturesClass)
        return;
    // The metaclass creates a plain object, so the cast checks that it really is a features class;
    // otherwise nothing is registered.
    std::unique_ptr<TDatasetFeaturesEh> features(
        dynamic_cast<TDatasetFeaturesEh*>(DatasetFeaturesClass->Create()));
    if (!features)
        return;
    features->SetDataSetClass(DataSetClass);
    // Registering the same class name again keeps the entry's place and frees the former features
    // object, so pointers to it obtained earlier must no longer be used.
    if (TFeaturesEntry* entry = FindEntry(DataSetClass->ClassName())) {
        entry->Features = std::move(features);
        return;
    }
    FeaturesRegistry().push_back({DataSetClass->ClassName(), std::move(features)});
}

void UnregisterDatasetFeaturesEh(TClass DataSetClass)
{
    if (!DataSetClass)
        return;
    auto& registry = FeaturesRegistry();
    for (auto it = registry.begin(); it != registry.end(); ++it)
        if (SameText(it->DataSetClassName, DataSetClass->ClassName())) {
            // Erasing invalidates the iterator, so the loop must be left at once. One erase is
            // enough, since registration keeps one entry per name.
            registry.erase(it);
            return;
        }
}

TDatasetFeaturesEh* GetDatasetFeaturesForDataSetClass(TClass DataSetClass)
{
    TDatasetFeaturesEh* nearest = nullptr;
    Integer nearestDistance = std::numeric_limits<Integer>::max();
    for (TFeaturesEntry& entry : FeaturesRegistry()) {
        const Integer distance = AncestryDistance(DataSetClass, entry.DataSetClassName);
        // The strict comparison does two things: an unrelated entry, whose distance is the
        // maximum, is never taken, and of two equal distances the earlier registration wins. With
        // features for a class and for its parent, a grandchild of the parent through that class
        // gets distances 1 and 2, so the class's own entry is chosen.
        if (distance < nearestDistance) {
            nearest = entry.Features.get();
            nearestDistance = distance;
        }
    }
    return nearest;
}

TDatasetFeaturesEh* GetDatasetFeaturesForDataSet(TDataSet* DataSet)
{
    return DataSet ? GetDatasetFeaturesForDataSetClass(DataSet->ClassType()) : nullptr;
}

// ---- TDatasetFeaturesEh ------------------------------------------------------------------------

bool TDatasetFeaturesEh::LocateText(TCustomDBGridEh* AGrid, const String& FieldName,
                                    const String& Text, TLocateTextOptionsEh Options,
                                    TLocateTextDirectionEh Direction,
                                    TLocateTextMatchingEh Matching,
                                    TLocateTextTreeFindRangeEh TreeFindRange)
{
    return LocateDatasetTextEh(AGrid, FieldName, Text, Options, Direction, Matching,
                               TreeFindRange);
}

void TDatasetFeaturesEh::ApplySorting(TObject*, TDataSet*, bool) {}

void TDatasetFeaturesEh::ApplyFilter(TObject*, TDataSet*, bool) {}

void TDatasetFeaturesEh::ExecuteFindDialog(TObject* Sender, const String& Text, const String&,
                                           bool Modal)
{
    // The field name is not passed on; the dialog gets an empty one. A sender that is not a grid
    // opens nothing.
    if (auto* grid = dynamic_cast<TCustomDBGridEh*>(Sender))
        ExecuteDBGridEhFindDialogProc(grid, Text, String(), TColumnFieldsArrEh(), Modal);
}

// ---- TSQLDatasetFeaturesEh ---------------------------------------------------------------------

void TSQLDatasetFeaturesEh::ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen)
{
    auto* grid = dynamic_cast<TCustomDBGridEh*>(Sender);
    if (!grid)
        return;
    // Local sorting would have to be done by the dataset itself, while this class only rewrites
    // the SQL text, so the request is refused with an error rather than ignored.
    if (grid->GetSortLocal())
        throw Exception(
            Format("TSQLDatasetFeaturesEh can not sort data in dataset \"%s\" in local mode",
                   {DataSet ? DataSet->GetName() : String()}));
    ApplySortingForSQLBasedDataSet(grid, DataSet, FSortUsingFieldName, IsReopen, FSQLPropName);
}

void TSQLDatasetFeaturesEh::ApplyFilter(TObject* Sender, TDataSet* DataSet, bool IsReopen)
{
    auto* grid = dynamic_cast<TCustomDBGridEh*>(Sender);
    if (!grid || !DataSet)
        return;
    if (grid->GetSTFilter()->GetLocal()) {
        // The local way sets the dataset's own Filter and leaves the SQL alone, so IsReopen plays
        // no part. Field names are used instead of field origins, and Like is written only when
        // FSupportsLocalLike allows it.
        DataSet->SetFilter(GetExpressionAsFilterString(grid, GetOneExpressionAsLocalFilterString,
                                                       FDateValueToSQLString, false,
                                                       FSupportsLocalLike));
        // Set after the filter text, so that switching filtering on already finds the new
        // condition.
        DataSet->SetFiltered(true);
        return;
    }
    ApplyFilterSQLBasedDataSet(grid, FDateValueToSQLString, IsReopen, FSQLPropName);
}
