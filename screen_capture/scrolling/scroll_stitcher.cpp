#include "scroll_stitcher.h"

#include <algorithm>
#include <cstring>

namespace {

// Bands that would leave less than half a take moving are no bands: the two takes differ only
// in a few lines in place (a caret, a clock), which says nothing of where the page stands.
FixedBands PlausibleBands(const LineHashes& previous, const LineHashes& next)
{
    const FixedBands bands = FindFixedBands(previous, next);
    if ((bands.lead + bands.trail) * 2 > (int)next.size()) return FixedBands{};
    return bands;
}

}  // namespace

ScrollStitcher::ScrollStitcher(size_t maxBytes) : maxBytes_(maxBytes) {}

StitchResult ScrollStitcher::Feed(const PixelRows& take, bool settled, int expected)
{
    StitchResult result;
    if (failed_ || atLimit_) {
        result.kind = StitchResult::Kind::AtLimit;
        return result;
    }
    if (!started_ && last_.empty()) return First(take);
    if (take.width != width_ || take.height != height_) {
        result.kind = StitchResult::Kind::Dropped;
        return result;
    }
    // The take's lines along the axis (rows while it is undecided), compared with the take's
    // before whatever became of that one.
    LineHashes lines = LinesOf(take, axis_);
    result.sameAsPrevious = previousAxis_ == axis_ && lines == previous_;
    stillTakes_ = result.sameAsPrevious ? stillTakes_ + 1 : 1;
    result.stillTakes = stillTakes_;
    previous_ = lines;
    previousAxis_ = axis_;

    LineMatch match;
    if (axis_ == ScrollAxis::Undecided) {
        if (!settled && !result.sameAsPrevious) {
            // The first movement decides the axis and the sticky lines: only from a take the
            // screen has shown twice.
            result.kind = StitchResult::Kind::Unsettled;
            return result;
        }
        if (!Decide(take, &match, &lines)) {
            result.kind = match.outcome == LineMatch::Outcome::Unchanged ? StitchResult::Kind::Unchanged
                                                                         : StitchResult::Kind::Dropped;
            if (match.outcome == LineMatch::Outcome::Moved) {
                // Only a few rows changed in place: the newest take is the one to keep.
                KeepAsLast(take, std::move(lines));
                lastColumns_ = ColumnHashes(take);
                result.kind = StitchResult::Kind::Moved;
            }
            return result;
        }
        if (!StartPicture()) {
            failed_ = true;
            result.kind = StitchResult::Kind::AtLimit;
            return result;
        }
        // The next take is compared along the axis now known.
        previous_ = lines;
        previousAxis_ = axis_;
    } else {
        match = MatchLines(lastLines_, lines, bands_);
    }
    if (match.outcome == LineMatch::Outcome::Unchanged) {
        result.kind = StitchResult::Kind::Unchanged;
        return result;
    }
    if (match.outcome == LineMatch::Outcome::NotFound) {
        result.kind = StitchResult::Kind::Dropped;
        return result;
    }
    // A compositor can hold a frame caught half drawn for a take or two: one whose new lines
    // end as the last good take's did waits until the screen has stayed on it for longer.
    const bool halfDrawnLook = LooksHalfDrawn(match, lines);
    if ((halfDrawnLook && stillTakes_ < kStillTakesForAHalfDrawnLook) ||
        (!settled && !result.sameAsPrevious && !Trusted(match, lines, expected))) {
        result.kind = StitchResult::Kind::Unsettled;
        result.offset = match.offset;
        return result;
    }
    const bool same = result.sameAsPrevious;
    const int still = result.stillTakes;
    result = Apply(take, match);
    result.sameAsPrevious = same;
    result.stillTakes = still;
    KeepAsLast(take, std::move(lines));
    return result;
}

bool ScrollStitcher::Trusted(const LineMatch& match, const LineHashes& lines, int expected) const
{
    return match.offset == expected && match.differing.empty() && !LooksHalfDrawn(match, lines);
}

bool ScrollStitcher::LooksHalfDrawn(const LineMatch& match, const LineHashes& lines) const
{
    // The last new line is the one the last good take had there: a page drawn from the top
    // down and caught before its bottom was drawn still shows the old bottom, which no line of
    // the last take could tell is wrong. (A page whose last lines are the same blank before
    // and after costs a few takes more.)
    const int end = (int)lines.size() - bands_.trail;
    return match.offset > 0 && end > 0 && lines[end - 1] == lastLines_[end - 1];
}

StitchResult ScrollStitcher::First(const PixelRows& take)
{
    StitchResult result;
    if (take.width <= 0 || take.height <= 0) {
        result.kind = StitchResult::Kind::Dropped;
        return result;
    }
    width_ = take.width;
    height_ = take.height;
    previous_ = RowHashes(take);
    previousAxis_ = ScrollAxis::Undecided;
    KeepAsLast(take, previous_);
    lastColumns_ = ColumnHashes(take);
    return result;
}

bool ScrollStitcher::Decide(const PixelRows& take, LineMatch* match, LineHashes* lines)
{
    LineHashes rows = std::move(*lines);
    const LineMatch down = MatchLines(lastLines_, rows, PlausibleBands(lastLines_, rows));
    if (down.outcome == LineMatch::Outcome::Moved && down.offset != 0) {
        axis_ = ScrollAxis::Vertical;
        bands_ = PlausibleBands(lastLines_, rows);
        *match = down;
        *lines = std::move(rows);
        return true;
    }
    LineHashes columns = ColumnHashes(take);
    const LineMatch across = MatchLines(lastColumns_, columns, PlausibleBands(lastColumns_, columns));
    if (across.outcome == LineMatch::Outcome::Moved && across.offset != 0) {
        axis_ = ScrollAxis::Horizontal;
        bands_ = PlausibleBands(lastColumns_, columns);
        lastLines_ = std::move(lastColumns_);
        *match = across;
        *lines = std::move(columns);
        return true;
    }
    *match = down.outcome == LineMatch::Outcome::NotFound ? across : down;
    *lines = std::move(rows);
    return false;
}

bool ScrollStitcher::StartPicture()
{
    const PixelRows first = Last();
    const int length = LineLength(first, axis_), count = LineCount(first, axis_);
    maxLines_ = (int)std::min<size_t>(maxBytes_ / ((size_t)length * 4), 1u << 30);
    maxLines_ = std::max(maxLines_, count);
    const bool vertical = axis_ == ScrollAxis::Vertical;
    // Down the page: rows of the region's width, as many as the limit allows. Sideways: the
    // region's rows, each with room for the widest picture.
    if (!(vertical ? picture_.Reserve(width_, maxLines_) : picture_.Reserve(maxLines_, height_))) return false;
    if (!picture_.Grow(width_, height_)) return false;
    if (vertical) picture_.PrepareRows(2 * height_);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* from = first.Row(y);
        uint32_t* to = picture_.Row(y);
        for (int x = 0; x < width_; ++x) to[x] = from[x] | 0xFF000000u;
    }
    lastColumns_.clear();
    // From here on the picture holds what the last take's pixels were kept for.
    last_.clear();
    last_.shrink_to_fit();
    started_ = true;
    position_ = 0;
    pageLines_ = count - bands_.lead - bands_.trail;
    return true;
}

StitchResult ScrollStitcher::Apply(const PixelRows& take, const LineMatch& match)
{
    StitchResult result;
    result.kind = StitchResult::Kind::Moved;
    result.offset = match.offset;
    const int count = LineCount(take, axis_);
    const int lead = bands_.lead, trail = bands_.trail;
    const int moving = count - lead - trail;
    const int position = position_ + match.offset;
    const int before = pageLines_;

    // The lines that changed in place take the newest take's pixels, where the picture has
    // them already.
    for (int y : match.differing) {
        const int at = position + (y - lead);
        if (at >= 0 && at < before) CopyLine(take, y, lead + at);
    }
    position_ = position;

    int end = position + moving;
    if (end <= before) return result;
    const int room = maxLines_ - lead - trail;
    if (end >= room) {
        end = room;
        atLimit_ = true;
    }
    if (end <= before) return result;
    const int total = lead + end + trail;
    const bool grown = axis_ == ScrollAxis::Vertical ? picture_.Grow(width_, total) : picture_.Grow(total, height_);
    if (!grown) {
        failed_ = atLimit_ = true;
        result.kind = StitchResult::Kind::AtLimit;
        return result;
    }
    // The new lines, then the footer after them, from this take.
    for (int at = before; at < end; ++at) CopyLine(take, lead + (at - position), lead + at);
    for (int y = count - trail; y < count; ++y) CopyLine(take, y, lead + end + (y - (count - trail)));
    pageLines_ = end;
    result.added = end - before;
    // The next take's rows, brought in while the page scrolls on.
    if (axis_ == ScrollAxis::Vertical) picture_.PrepareRows(lead + end + trail + result.added);
    if (atLimit_) result.kind = StitchResult::Kind::AtLimit;
    return result;
}

void ScrollStitcher::CopyLine(const PixelRows& take, int line, int toLine)
{
    // The screen has no transparency; GDI leaves the alpha bytes of a take at 0.
    if (axis_ == ScrollAxis::Vertical) {
        const uint32_t* from = take.Row(line);
        uint32_t* to = picture_.Row(toLine);
        for (int x = 0; x < width_; ++x) to[x] = from[x] | 0xFF000000u;
        return;
    }
    for (int y = 0; y < height_; ++y) picture_.Row(y)[toLine] = take.Row(y)[line] | 0xFF000000u;
}

void ScrollStitcher::KeepAsLast(const PixelRows& take, LineHashes lines)
{
    // The pixels only until the picture starts (they are the picture until then); the lines'
    // hashes are all a match needs.
    if (!started_) {
        last_.resize((size_t)width_ * height_);
        for (int y = 0; y < height_; ++y) std::memcpy(&last_[(size_t)y * width_], take.Row(y), (size_t)width_ * 4);
    }
    lastLines_ = std::move(lines);
}

PixelRows ScrollStitcher::Last() const { return PixelRows{last_.data(), width_, height_, width_}; }

PixelRows ScrollStitcher::Picture() const
{
    if (!picture_.Reserved()) return Last();
    const SIZE size = PictureSize();
    return PixelRows{picture_.Row(0), (int)size.cx, (int)size.cy, picture_.Stride()};
}

SIZE ScrollStitcher::PictureSize() const
{
    if (!picture_.Reserved()) return SIZE{width_, height_};
    const int lines = bands_.lead + pageLines_ + bands_.trail;
    return axis_ == ScrollAxis::Vertical ? SIZE{width_, lines} : SIZE{lines, height_};
}

OwnedBitmap ScrollStitcher::TakeBitmap()
{
    if ((!started_ && last_.empty()) || (failed_ && !picture_.Reserved())) return nullptr;
    if (!picture_.Reserved()) {
        // The page never moved: the picture is the take.
        axis_ = ScrollAxis::Vertical;
        bands_ = FixedBands{};
        if (!StartPicture()) return nullptr;
    }
    const SIZE size = PictureSize();
    OwnedBitmap bitmap = picture_.Finish((int)size.cx, (int)size.cy);
    last_.clear();
    failed_ = started_ = true;
    return bitmap;
}
