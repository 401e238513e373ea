/*
 * Declares a bar that owns a panel collection, the collection that creates and hands out the
 * panels, and the panel with its displayed values. A change travels from a panel setter through
 * the collection's Update to the bar, which repaints. Owner-drawn panels go through DrawPanel to
 * OnDrawPanel, whose handler draws on the bar's canvas.
 */
#pragma once
// TStatusBar, TStatusPanel(s).
//
// The panels stand side by side from the left, each Width pixels wide; the
// last one takes what is left up to the size grip. With SimplePanel the bar
// shows SimpleText across its width instead.

#include "platform/classes/ClassesTypes.h"
#include "platform/classes/Collection.h"
#include "platform/controls/Controls.h"
#include "platform/rtl/System.h"

#include <memory>

class TCanvas;
class TStatusBar;

// With psText the bar draws the panel's text; with psOwnerDraw it calls DrawPanel instead, and
// Text and Alignment play no part in painting.
STATION_ENUM(TStatusPanelStyle, psText, psOwnerDraw);
STATION_ENUM(TStatusPanelBevel, pbNone, pbLowered, pbRaised);

// Holds data only; the bar does the layout and the painting from it.
class TStatusPanel : public TCollectionItem {
    STATION_CLASS(TStatusPanel, TCollectionItem)

public:
    explicit TStatusPanel(TCollection* Collection);
    static void Publish(TPublisher<TStatusPanel>& p);
    void Assign(TPersistent* Source) override;
    String GetDisplayName() const override;

    const String& GetText() const { return FText; }
    void SetText(const String& Value);
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TStatusPanelBevel GetBevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel Value);
    TStatusPanelStyle GetStyle() const { return FStyle; }
    void SetStyle(TStatusPanelStyle Value);

private:
    String FText;
    Integer FWidth = 50; // pixels
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
    TStatusPanelStyle FStyle = psText;
};

// Typed layer over TCollection. The casts below hold because the constructor names TStatusPanel to
// the base as the item class.
class TStatusPanels : public TCollection {
    STATION_CLASS(TStatusPanels, TCollection)

public:
    explicit TStatusPanels(TStatusBar* StatusBar);
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
    TStatusPanel* GetItems(Integer Index) const
    {
        return static_cast<TStatusPanel*>(TCollection::GetItems(Index));
    }
    TPersistent* GetOwner() const override;

protected:
    void Update(TCollectionItem* Item) override;

private:
    // Not owned: the bar holds this collection in FPanels and passes itself in.
    TStatusBar* FStatusBar;
};

using TDrawPanelEvent =
    TDelegate<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

// The constructor makes FPanels and FCanvas and nothing replaces them later, so the pointers from
// GetPanels and GetCanvas stay the same for the bar's life.
class TStatusBar : public TWinControl {
    STATION_CLASS(TStatusBar, TWinControl)
    STATION_MESSAGES(TStatusBar)

public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    static void Publish(TPublisher<TStatusBar>& p);

    TStatusPanels* GetPanels() const { return FPanels.get(); }
    // Copies from Value into the bar's own collection, so the caller keeps Value.
    void SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }
    bool GetSimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    const String& GetSimpleText() const { return FSimpleText; }
    void SetSimpleText(const String& Value);
    bool GetSizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool Value);
    // The canvas OnDrawPanel draws on (bound while the bar paints).
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    // The rectangle of panel Index (client coordinates), empty outside.
    TRect PanelRect(Integer Index);

    // Runs during painting. Rect is in client coordinates and already lies inside the bevel.
    TDrawPanelEvent OnDrawPanel;

protected:
    void PaintWindow(HDC DC) override;
    virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);
    void WMNCHitTest(TWMNCHitTest& Message);

private:
    friend class TStatusPanels;
    bool GripShown();
    std::unique_ptr<TStatusPanels> FPanels;
    std::unique_ptr<TCanvas> FCanvas;
    String FSimpleText;
    bool FSimplePanel = false;
    bool FSizeGrip = true;
};
