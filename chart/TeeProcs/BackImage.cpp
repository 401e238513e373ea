/*
 * Places a chart's back picture and paints it at a given depth. Each placement setter goes through
 * SetField, which calls OnChange for a real change only. Draw takes the filtered picture and
 * stretches, tiles, offsets or centres it. In an orthogonal view it maps the rectangle to the
 * screen first; in other 3D views the canvas stretches the picture at depth Z.
 */
#include "chart/TeeProcs/BackImage.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/View3D.h"

void TBackImage::Publish(TPublisher<TBackImage>& p)
{
    // These defaults have to match the field initialisers, because a value equal to its default is
    // left out of the form text.
    STATION_PROPERTY(p, Inside).Default(false);
    STATION_PROPERTY(p, Left).Default(0);
    STATION_PROPERTY(p, Mode).Default(pbmStretch);
    STATION_PROPERTY(p, Top).Default(0);
}

void TBackImage::Assign(TPersistent* Source)
{
    if (auto* image = dynamic_cast<TBackImage*>(Source)) {
        // Written straight to the fields, so copying the placement does not itself call OnChange.
        FInside = image->FInside;
        FLeft = image->FLeft;
        FMode = image->FMode;
        FTop = image->FTop;
    }
    inherited::Assign(Source);
}

template <typename T> void TBackImage::SetField(T& Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (OnChange)
        OnChange(this);
}

void TBackImage::SetInside(bool Value)
{
    SetField(FInside, Value);
}

void TBackImage::SetLeft(Integer Value)
{
    SetField(FLeft, Value);
}

void TBackImage::SetMode(TTeeBackImageMode Value)
{
    SetField(FMode, Value);
}

void TBackImage::SetTop(Integer Value)
{
    SetField(FTop, Value);
}

void TBackImage::Draw(TCustomTeePanelExtended* Panel, const TRect& Rect, Integer Z)
{
    TGraphic* graphic = Filtered();
    if (!graphic)
        return;
    TCanvas3D* canvas = Panel->GetCanvas3D();
    TRect r = Rect;
    const auto rect3D = [&] {
        TRect result = canvas->CalcRect3D(r, Z);
        // Without 3D the mapped rectangle starts one pixel lower, so a top of 10 becomes 11.
        if (!Panel->GetView3D())
            ++result.Top;
        return result;
    };
    const auto depthDraw = [&](const TRect& Into) { canvas->StretchDraw(Into, graphic, Z, cpZ); };
    if (FMode == pbmStretch) {
        if (Z <= 0)
            canvas->StretchDraw(r, graphic);
        else {
            TView3DOptions* options = canvas->GetView3DOptions() ? canvas->GetView3DOptions()
                                                                 : Panel->GetView3DOptions();
            if (options->GetOrthogonal()) {
                r = rect3D();
                canvas->StretchDraw(r, graphic);
            } else
                depthDraw(r);
        }
        return;
    }
    const bool clip = Panel->CanClip();
    if (clip) {
        if (Z == 0)
            canvas->ClipRectangle(r);
        else
            canvas->ClipCube(r, 0, Panel->GetWidth3D());
    }
    const bool orthogonal = Panel->GetView3DOptions()->GetOrthogonal();
    if (Z > 0 && orthogonal)
        r = rect3D();
    const Integer w = r.Right - r.Left;
    const Integer h = r.Bottom - r.Top;
    const Integer pw = graphic->GetWidth();
    const Integer ph = graphic->GetHeight();
    const bool inDepth = Z > 0 && !orthogonal;
    if (FMode == pbmTile) {
        // An empty picture would give a step of 0 and a loop without end. With a width of 250 and
        // tiles of 100, x takes 0, 100 and 200, and the clip region cuts the last tile.
        if (pw > 0 && ph > 0)
            for (Integer y = 0; y < h; y += ph)
                for (Integer x = 0; x < w; x += pw) {
                    if (inDepth)
                        depthDraw(TRect{r.Left + x, r.Top + y, r.Left + x + pw, r.Top + y + ph});
                    else
                        canvas->Draw(r.Left + x, r.Top + y, graphic);
                }
    } else {
        Panel->FillPanelRect(r);
        // Centring grows or shrinks both sides equally: a picture 100 wide in a width of 200 gives
        // (100 - 200) / 2 = -50, so each side moves in by 50.
        if (FMode == pbmCustom) {
            r.Left += FLeft;
            r.Top += FTop;
            r.Right = r.Left + pw;
            r.Bottom = r.Top + ph;
        } else
            InflateRect(&r, (pw - w) / 2, (ph - h) / 2);
        if (inDepth)
            depthDraw(r);
        else
            canvas->Draw(r.Left, r.Top, graphic);
    }
    if (clip)
        canvas->UnClipRectangle();
}
