// SRepeatingShadow ("repeatingShadow"): the pinned window's drop shadow, drawn from one small
// strip image: a corner and an edge piece cut from it, the other corners and edges derived by
// flipping, transposing and rotating, corners drawn at their size and edges tiled along the
// sides. It keeps an inactive and an active look, each from its own image. The arithmetic is
// shadow_geometry's.
#pragma once

#include "shadow_geometry.h"

#include <souistd.h>

#include <array>
#include <string>

class SRepeatingShadow : public SOUI::SWindow {
    SOUI_CLASS_NAME(SRepeatingShadow, SOUI::SWindow, L"repeatingShadow")
public:
    static constexpr const wchar_t* kActiveImage = L"PNG:IDB_PNG_PASTE_ACTIVE_SHADOW";
    static constexpr const wchar_t* kDefaultImage = L"PNG:IDB_PNG_PASTE_DEFAULT_SHADOW";

    SRepeatingShadow();
    ~SRepeatingShadow() override;

    // shadow, translucent, corner_point, corner_size, section_point, section_size,
    // corner_pos, section_dir; anything else goes to SWindow.
    HRESULT SetAttribute(const SOUI::SStringW& name, const SOUI::SStringW& value, BOOL loading = FALSE) override;

    // The active image's name makes the look active, the default image's name inactive;
    // another name leaves the look as it is. The inactive look reloads its image and rebuilds
    // its pieces at every switch to it; the active one is built at its first switch only.
    void SwitchLook(const std::wstring& imageName);
    // Both looks' images and pieces, for a window made ahead of its first show: that show's
    // paint and the activation after it then only draw (about 3 ms less between the key and
    // the pin on the screen). Builds only what is missing.
    void PrepareLooks();
    // The alpha the pieces are drawn with (255: as the images have them): the shadow fades
    // with the window.
    void SetOpacity(BYTE alpha);
    bool IsActive() const { return active_; }
    // How often the pieces of a look were built (for the tests).
    int PieceBuilds(bool active) const { return builds_[active ? 1 : 0]; }

    POINT CornerPoint() const { return cornerPoint_; }
    SIZE CornerSize() const { return cornerSize_; }
    POINT SectionPoint() const { return sectionPoint_; }
    SIZE SectionSize() const { return sectionSize_; }
    // Stored only: the drawing always takes the corner as the top-left one and the section as
    // the top edge.
    int CornerPosition() const { return cornerPos_; }
    int SectionDirection() const { return sectionDir_; }

protected:
    void OnPaint(SOUI::IRenderTarget* rt) override;

private:
    struct Look {
        SOUI::SAutoRefPtr<SOUI::IBitmapS> image;
        std::array<SOUI::SAutoRefPtr<SOUI::IBitmapS>, shadow_geometry::kPieceCount> pieces;
        shadow_geometry::PixelImage pixels[shadow_geometry::kPieceCount];
    };
    void BuildPieces(bool active);
    Look& Current() { return looks_[active_ ? 1 : 0]; }

    POINT cornerPoint_{}, sectionPoint_{};
    SIZE cornerSize_{}, sectionSize_{};
    int cornerPos_ = 0, sectionDir_ = 0;
    bool active_ = false;
    BYTE alpha_ = 255;
    Look looks_[2];  // inactive, active
    SOUI::SAutoRefPtr<SOUI::IBitmapS> translucent_;
    int builds_[2] = {0, 0};
};
