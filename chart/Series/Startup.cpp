// The series unit's start-up: its classes join the class registry.

#include "chart/Series.h"

#include "platform/classes/ClassRegistry.h"

void SeriesStartup()
{
    static const bool registered = [] {
        RegisterClasses({TBarSeries::StaticClass(), TFastLineSeries::StaticClass(),
                         TLineSeries::StaticClass(), THorizLineSeries::StaticClass(),
                         TPointSeries::StaticClass(), TAreaSeries::StaticClass(),
                         THorizAreaSeries::StaticClass(), THorizBarSeries::StaticClass()});
        RegisterClasses({TPieSeries::StaticClass()});
        return true;
    }();
    (void)registered;
}

namespace {

// Also for programs that reach the classes without including the unit.
struct TSeriesUnit {
    TSeriesUnit() { SeriesStartup(); }
};
const TSeriesUnit SeriesUnitStart;

} // namespace
