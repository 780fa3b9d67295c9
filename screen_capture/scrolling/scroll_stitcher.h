// The scrolling capture's stitching: takes of the region go in one after another, the page
// comes out as one picture. The first movement decides whether the page moves down or
// sideways; lines that stay in place (a sticky header and footer, a frozen column) appear once,
// where they are; what is new at the far end is appended; scrolling back adds nothing and
// loses nothing; a take that matches no offset exactly is dropped and the next one is matched
// against the last good take. The picture lives in one growing block of the finished form
// (header, the page's lines, footer), never copied whole until it is finished.
#pragma once

#include "line_matcher.h"
#include "picture_buffer.h"
#include "pixel_rows.h"
#include "result_image.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The stitched picture's memory limit: 256 MiB of pixels, which is 34,952 lines for a region
// 1,920 pixels across (a region half as wide gets twice as many). Finishing copies it once
// into the bitmap the endings take, so a capture at the limit peaks at twice that.
constexpr size_t kMaxPictureBytes = size_t(256) << 20;

struct StitchResult {
    enum class Kind {
        First,      // the first take: the picture so far
        Unchanged,  // the same as the last good take
        Moved,      // matched (offset 0: a few lines changed in place)
        Dropped,    // no exact offset: the take is left out
        AtLimit,    // the picture is as long as it may be; nothing more is taken
        Unsettled,  // matched, but maybe a frame caught half drawn: left out until it settles
    };
    Kind kind = Kind::First;
    int offset = 0;  // lines the page moved, for Moved
    int added = 0;   // lines appended to the picture
    // The take is the same as the one before it (stitched or not): the page has settled.
    bool sameAsPrevious = false;
    // Takes in a row the screen has shown this one, this one counted.
    int stillTakes = 1;
};

class ScrollStitcher {
public:
    explicit ScrollStitcher(size_t maxBytes = kMaxPictureBytes);

    // Every take has the size of the first. A settled take (the screen showed it twice in a
    // row) is stitched wherever it matches. Otherwise (automatic scrolling feeds every take)
    // the take is stitched at once only when it is the same as the take before, or when it
    // matches exactly, at `expected` lines, with its new lines not still showing what was there
    // before: a frame caught while the page or the compositor was drawing it matches in part,
    // or at a place between two. Anything else comes back Unsettled, and the next take says.
    // A take whose last new line still shows what the last good take had there comes back
    // Unsettled, settled or not, until it has been fed that many times in a row (a compositor
    // may show a frame caught half drawn for more than two takes; a page that really looks so
    // is stitched a few takes later).
    static constexpr int kNoExpectation = 1 << 30;
    static constexpr int kStillTakesForAHalfDrawnLook = 4;
    StitchResult Feed(const PixelRows& take, bool settled = true, int expected = kNoExpectation);

    ScrollAxis Axis() const { return axis_; }
    FixedBands Bands() const { return bands_; }
    bool AtLimit() const { return atLimit_; }
    // Lines along the axis the picture may reach, for takes of this size.
    int MaxLines() const { return maxLines_; }
    // The picture so far (the first take until the page first moves). Valid until the next Feed.
    PixelRows Picture() const;
    SIZE PictureSize() const;
    // The page position of the last good take's first line, in lines from the first take's.
    int Position() const { return position_; }

    // The finished picture as a 32-bit top-down DIB section; the stitcher is spent. Null when
    // nothing was taken or memory ran out.
    OwnedBitmap TakeBitmap();

private:
    StitchResult First(const PixelRows& take);
    bool Trusted(const LineMatch& match, const LineHashes& lines, int expected) const;
    bool LooksHalfDrawn(const LineMatch& match, const LineHashes& lines) const;
    // Decides the axis at the first movement; false when the take is no movement of either kind.
    bool Decide(const PixelRows& take, LineMatch* match, LineHashes* lines);
    bool StartPicture();
    StitchResult Apply(const PixelRows& take, const LineMatch& match);
    void CopyLine(const PixelRows& take, int line, int toLine);
    void KeepAsLast(const PixelRows& take, LineHashes lines);
    PixelRows Last() const;

    size_t maxBytes_;
    int width_ = 0, height_ = 0;
    ScrollAxis axis_ = ScrollAxis::Undecided;
    FixedBands bands_;
    int maxLines_ = 0;
    bool atLimit_ = false;
    bool failed_ = false;
    bool started_ = false;  // the picture has started (the axis is known)

    // The take before, whatever became of it, for telling whether the page has settled.
    LineHashes previous_;
    ScrollAxis previousAxis_ = ScrollAxis::Undecided;
    int stillTakes_ = 0;  // takes in a row the same as that one, this one counted
    // The last good take, and its line hashes (rows and columns while the axis is undecided).
    std::vector<uint32_t> last_;
    LineHashes lastLines_, lastColumns_;

    PictureBuffer picture_;
    int position_ = 0;
    int pageLines_ = 0;  // the page's lines between the header and the footer
};
