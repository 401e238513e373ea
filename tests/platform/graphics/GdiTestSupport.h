#pragma once
// Helpers of the device-context tests: a memory DC on a white bitmap, and
// pixel maps that show which pixels a call changed.

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/Windows.h"

#include <QImage>

#include <string>
#include <vector>

inline constexpr COLORREF WhitePixel = RGB(255, 255, 255);
inline constexpr COLORREF BlackPixel = RGB(0, 0, 0);
inline constexpr COLORREF RedPixel = RGB(255, 0, 0);

// A memory DC with a colour bitmap of Width x Height, filled with Fill.
class TBitmapDC {
public:
    TBitmapDC(int Width, int Height, COLORREF Fill = RGB(255, 255, 255))
    {
        FDC = CreateCompatibleDC(nullptr);
        FBitmap = CreateCompatibleBitmap(nullptr, Width, Height);
        FOld = SelectObject(FDC, FBitmap);
        Clear(Fill);
    }
    ~TBitmapDC()
    {
        SelectObject(FDC, FOld);
        DeleteObject(FBitmap);
        DeleteDC(FDC);
    }
    TBitmapDC(const TBitmapDC&) = delete;
    TBitmapDC& operator=(const TBitmapDC&) = delete;

    operator HDC() const { return FDC; }
    HDC DC() const { return FDC; }
    HBITMAP Bitmap() const { return FBitmap; }
    QImage& Image() { return BitmapData(FBitmap)->Image; }

    void Clear(COLORREF Fill)
    {
        Image().fill(QColor(GetRValue(Fill), GetGValue(Fill), GetBValue(Fill)));
    }
    COLORREF Pixel(int X, int Y) const
    {
        const QRgb v = BitmapData(FBitmap)->Image.pixel(X, Y);
        return RGB(qRed(v), qGreen(v), qBlue(v));
    }

    // One string per row of Area: '#' where the pixel differs from
    // Background, '.' elsewhere.
    std::vector<std::string> Map(int Left, int Top, int Right, int Bottom,
                                 COLORREF Background = RGB(255, 255, 255)) const
    {
        std::vector<std::string> rows;
        for (int y = Top; y < Bottom; ++y) {
            std::string row;
            for (int x = Left; x < Right; ++x)
                row += Pixel(x, y) == Background ? '.' : '#';
            rows.push_back(row);
        }
        return rows;
    }

    // The bounding box of the pixels that differ from Background
    // (right and bottom exclusive); empty when none.
    TRect Changed(COLORREF Background = RGB(255, 255, 255)) const
    {
        const QImage& image = BitmapData(FBitmap)->Image;
        int l = image.width(), t = image.height(), r = -1, b = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (Pixel(x, y) == Background)
                    continue;
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
        }
        if (r < 0)
            return TRect{};
        return TRect{l, t, r + 1, b + 1};
    }

    int Count(COLORREF Color) const
    {
        const QImage& image = BitmapData(FBitmap)->Image;
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += Pixel(x, y) == Color;
        return n;
    }

private:
    HDC FDC = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
};

// Selects an object for the life of the guard and deletes it afterwards.
class TSelected {
public:
    TSelected(HDC DC, HGDIOBJ Object) : FDC(DC), FObject(Object)
    {
        FOld = SelectObject(DC, Object);
    }
    ~TSelected()
    {
        SelectObject(FDC, FOld);
        DeleteObject(FObject);
    }
    TSelected(const TSelected&) = delete;
    TSelected& operator=(const TSelected&) = delete;

private:
    HDC FDC;
    HGDIOBJ FObject;
    HGDIOBJ FOld = nullptr;
};
