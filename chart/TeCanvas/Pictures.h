#pragma once
// TTeePicture: a picture that carries an ordered list of filters, applied to
// a 24-bit copy of its graphic before it is drawn (Filtered). The list is
// kept in form descriptions as the stream property "FilterItems": each item
// names its filter class, which is looked up in the class registry.

#include "chart/TeCanvas/Filters.h"
#include "platform/graphics/Picture.h"

#include <memory>

class TBitmap;
class TFiler;
class TReader;
class TWriter;

class TTeePicture : public TPicture {
    STATION_CLASS(TTeePicture, TPicture)

public:
    TTeePicture();
    ~TTeePicture() override;
    static void Publish(TPublisher<TTeePicture>& p);

    // From another chart picture its filter list (freed when the source has
    // none), then the graphic as any picture does.
    void Assign(TPersistent* Source) override;

    // Made on first read.
    TFilterItems* GetFilters();
    // nil frees the list; otherwise the list copies Value.
    void SetFilters(TFilterItems* Value);
    TFilterItems* GetFiltersField() const { return FFilters.get(); }
    // The list exists and holds at least one filter.
    bool FiltersStored() const;
    // The graphic with the filters applied (a fresh copy at every call), or
    // the graphic itself when there is nothing to filter. Draw this.
    TGraphic* Filtered();
    // Tells the picture's owner that it changed.
    void Repaint();

    // The "FilterItems" value: a collection of items that each begin with
    // "ItemClass" = the filter's class name. An unknown class name raises
    // the class registry's class-not-found error; items read before it stay.
    static void ReadFilters(TReader* Reader, TFilterItems* Filters);
    static void WriteFilters(TWriter* Writer, TFilterItems* Filters);

protected:
    void DefineProperties(TFiler* Filer) override;

private:
    std::unique_ptr<TFilterItems> FFilters;
    std::unique_ptr<TBitmap> FFiltered; // made by the first Filtered that filters
};
