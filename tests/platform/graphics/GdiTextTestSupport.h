#pragma once
// Helpers of the text and themed-piece tests: a white image with a memory DC
// on it, fonts from a face and height, ink bounds, and reference images.

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/Windows.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

// A white RGB32 image with a DC drawing on it, black text, transparent
// background.
class TTextSurface {
public:
    TTextSurface(int Width, int Height) : FImage(Width, Height, QImage::Format_RGB32)
    {
        FImage.fill(Qt::white);
        FDC = CreateImageDC(&FImage);
        SetBkMode(FDC, TRANSPARENT);
        SetTextColor(FDC, RGB(0, 0, 0));
    }
    ~TTextSurface()
    {
        if (FFont) {
            SelectObject(FDC, FOldFont);
            DeleteObject(FFont);
        }
        DeleteDC(FDC);
    }
    TTextSurface(const TTextSurface&) = delete;
    TTextSurface& operator=(const TTextSurface&) = delete;

    HDC DC() const { return FDC; }
    QImage& Image() { return FImage; }

    // Selects a new font made from a LOGFONT (the previous one is deleted).
    void UseFont(const LOGFONT& LogFont)
    {
        HFONT font = CreateFontIndirect(&LogFont);
        HFONT old = SelectObject(FDC, font);
        if (FFont)
            DeleteObject(FFont);
        else
            FOldFont = old;
        FFont = font;
    }
    void UseFont(const char* Face, int Height) { UseFont(MakeLogFont(Face, Height)); }

    static LOGFONT MakeLogFont(const char* Face, int Height)
    {
        LOGFONT logFont;
        logFont.lfHeight = Height;
        logFont.lfWeight = FW_NORMAL;
        logFont.lfCharSet = DEFAULT_CHARSET;
        SetLogFontFaceName(logFont, Face);
        return logFont;
    }

    // Bounding box of the pixels that are not Background (empty when none).
    QRect InkBounds(QRgb Background = qRgb(255, 255, 255)) const
    {
        return InkBoundsIn(FImage.rect(), Background);
    }
    QRect InkBoundsIn(const QRect& Area, QRgb Background = qRgb(255, 255, 255)) const
    {
        QRect bounds;
        for (int y = Area.top(); y <= Area.bottom(); ++y)
            for (int x = Area.left(); x <= Area.right(); ++x)
                if ((FImage.pixel(x, y) & 0xFFFFFF) != (Background & 0xFFFFFF))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }
    int InkCount(const QRect& Area, QRgb Background = qRgb(255, 255, 255)) const
    {
        int count = 0;
        const QRect area = Area & FImage.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((FImage.pixel(x, y) & 0xFFFFFF) != (Background & 0xFFFFFF))
                    ++count;
        return count;
    }
    COLORREF Pixel(int X, int Y) const { return FromQRgb(FImage.pixel(X, Y)); }

private:
    QImage FImage;
    HDC FDC = nullptr;
    HFONT FFont = nullptr;
    HFONT FOldFont = nullptr;
};

// Compares an image with the reference PNG of that name, allowing for
// font rendering: each channel may differ by Tolerance, and at most
// MaxDifferentPercent of the pixels may differ by more. The image is saved
// beside the test executable for looking at; with STATION_UPDATE_REFERENCES
// set in the environment it replaces the reference instead.
inline void ExpectMatchesReference(const QImage& Image, const std::string& Name, int Tolerance = 48,
                                   double MaxDifferentPercent = 0.5)
{
    const QString file = QString::fromStdString(Name) + ".png";
    Image.save(file);
    const QString reference = QStringLiteral(STATION_TEST_DATA "/reference/") + file;
    if (qEnvironmentVariableIsSet("STATION_UPDATE_REFERENCES")) {
        ASSERT_TRUE(Image.save(reference));
        return;
    }
    QImage expected(reference);
    ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
    expected = expected.convertToFormat(QImage::Format_RGB32);
    const QImage actual = Image.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(actual.size(), expected.size()) << Name;
    int different = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(e)) > Tolerance ||
                std::abs(qGreen(a) - qGreen(e)) > Tolerance ||
                std::abs(qBlue(a) - qBlue(e)) > Tolerance)
                ++different;
        }
    const double percent = 100.0 * different / (actual.width() * actual.height());
    EXPECT_LE(percent, MaxDifferentPercent) << Name << ": " << different << " pixels differ";
}
