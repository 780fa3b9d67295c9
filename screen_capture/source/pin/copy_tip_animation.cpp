/*
 * Drives the tip as a small state machine: Copy sets the starting state or renews the hold, and
 * each Tick advances alpha and derives the place from the frame count.
 */
#include "copy_tip_animation.h"

#include <algorithm>
#include <cstdlib>

namespace pin_tip {

CopyTipAnimation::CopyResult CopyTipAnimation::Copy(bool showing)
{
    holdTicks_ = 40;
    if (showing) {
        if (direction_ == -1) direction_ = 1;
        return CopyResult::Prolonged;
    }
    direction_ = 1;
    alpha_ = 0;
    alphaStep_ = 8;
    startOffset_ = -97;
    endOffset_ = -57;
    frame_ = 0;
    return CopyResult::Started;
}

TipFrame CopyTipAnimation::Tick()
{
    if (alpha_ > threshold_) {
        // With 40 ticks held, the last one already fades: alpha goes from 184 to 156.
        --holdTicks_;
        direction_ = 0;
        frame_ = 0;
        if (holdTicks_ <= 0) {
            direction_ = -1;
            alphaStep_ = 28;
        }
    }
    alpha_ += alphaStep_ * direction_;
    TipFrame f;
    f.alpha = alpha_;
    const float t = (float)frame_ / (float)frameCount_ - 1.0f;
    const float eased = t * t * t + 1.0f;
    const float b = (float)startOffset_, c = (float)endOffset_;
    const int slid = (int)(-c - eased * b);
    if (direction_ == 1) {
        // Frame 0 gives slid = 57, so y = 97 + 57 - 57 = 97; the lower limit stops the slide at
        // 57.
        f.y = std::max(std::abs(startOffset_) + std::abs(endOffset_) - slid, 57);
        f.moved = true;
    } else if (direction_ == -1) {
        f.y = std::min(slid, 97);
        f.moved = true;
    }
    ++frame_;
    f.finished = direction_ == -1 && alpha_ <= 10;
    return f;
}

}  // namespace pin_tip
