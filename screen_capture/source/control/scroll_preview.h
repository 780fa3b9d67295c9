// SScrollPreview ("scrollPreview"): the scrolling capture's picture so far, scaled to fit the
// widget whole (never enlarged), centred, each pixel the nearest of the picture's. It reads
// the picture where the stitcher keeps it; its owner tells it when that has changed.
#pragma once

#include "pixel_rows.h"

#include <souistd.h>

class SScrollPreview : public SOUI::SWindow {
    SOUI_CLASS_NAME(SScrollPreview, SOUI::SWindow, L"scrollPreview")
public:
    // The picture to show (valid until the next call); repaints.
    void SetPicture(const PixelRows& picture);
    // Where the picture lands inside the widget (window coordinates): fitted and centred.
    SOUI::CRect PictureRect() const;

protected:
    void OnPaint(SOUI::IRenderTarget* rt) override;

private:
    PixelRows picture_;
};

// The rectangle a w x h picture takes when fitted whole into `area`, centred, at most 1:1.
RECT FitPicture(const RECT& area, int width, int height);
