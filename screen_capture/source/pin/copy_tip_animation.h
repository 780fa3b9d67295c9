// The fading "复制成功" tip of the pinned window, without windows: a copy starts it (or
// prolongs it), each 25 ms tick says what the tip's background alpha and place are. It fades
// in while sliding up from 97 to 57 pixels above the window's bottom edge (ease-out cubic),
// holds there, then fades out while rising again.
#pragma once

namespace pin_tip {

constexpr int kTickMs = 25;

struct TipFrame {
    int alpha = 0;          // the background's alpha to show (can dip below 0 on the last tick)
    bool moved = false;     // y changed this tick
    int y = 0;              // the tip's top edge, pixels above the window's bottom edge
    bool finished = false;  // the tip is to be hidden and the timer stopped
};

class CopyTipAnimation {
public:
    enum class CopyResult {
        Started,    // the tip appears now at alpha 0, y = 97: show it and start the timer
        Prolonged,  // the tip was showing: its hold starts again (a fade-out turns back)
    };
    // A copy. `showing` is whether the tip is on the window now.
    CopyResult Copy(bool showing);
    TipFrame Tick();

    int Direction() const { return direction_; }
    int Alpha() const { return alpha_; }
    int HoldTicks() const { return holdTicks_; }
    int StartOffset() const { return startOffset_; }

private:
    int alpha_ = 0;
    int alphaStep_ = 8;
    int startOffset_ = -97;
    int endOffset_ = -57;
    int frame_ = 0;
    int frameCount_ = 66;
    int holdTicks_ = 10;
    int threshold_ = 180;
    int direction_ = 1;  // 1 fade in, 0 hold, -1 fade out
};

}  // namespace pin_tip
