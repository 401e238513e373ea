#pragma once
// The columns' stand-ins in the property filer: a width that respects
// auto-fit, and the column order as one text property of the collection.
//
//   "Grid1.<P>.Columns.<ForAllItems>.Width"   each column's width
//   "Grid1.<P>.Columns.ColumnsIndex"          "\"C\",\"A\",\"B\""

#include "grid/PropFilerEh/Interceptors.h"

class TColumnEh;
class TDBGridColumnsEh;

class TColumnEhPropertyInterceptor : public TStoragePropertyInterceptor {
    STATION_CLASS(TColumnEhPropertyInterceptor, TStoragePropertyInterceptor)

public:
    using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
    static void Publish(TPublisher<TColumnEhPropertyInterceptor>& p);

    // Read only: the width before fitting under auto-fit, else the width.
    void SetWidth(Integer Value);
};

class TColumnsEhPropertyInterceptor : public TStoragePropertyInterceptor {
    STATION_CLASS(TColumnsEhPropertyInterceptor, TStoragePropertyInterceptor)

public:
    using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
    static void Publish(TPublisher<TColumnsEhPropertyInterceptor>& p);

    // Every column's field name in double quotes, in order, comma-separated.
    String GetColumnsIndex() const;
    // Moves the column of each listed field name to its place among the
    // names that name a column; the others keep the places left over.
    void SetColumnsIndex(const String& Value);

private:
    String FColumnsIndex; // as last set
};

// Registers both for TColumnEh and TDBGridColumnsEh (the grid unit's start-up).
void RegisterColumnsEhPropertyInterceptors();
