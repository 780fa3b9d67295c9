// How the monitor a capture covers is scaled, as the editor follows it: the layouts' sizes,
// fonts and skins, the pens, the loupe and the text boxes. The capture session answers for the
// monitor at its capture point; the windows of the editor hand that answer on to their
// widgets (ScaleSource).
#pragma once

struct MonitorScale {
    // Physical width / logical width of the monitor (1 where it cannot be told).
    float scale = 1.0f;
    // ScaleStep(scale): 1, 1.25 or 2. Pens, the bars' skins and most layout sizes follow it.
    float step = 1.0f;
    // Physical width / 1920 (1 where no monitor holds the capture point): the text boxes' first
    // size and line height follow it.
    float widthRatio = 1.0f;
};

class ScaleSource {
public:
    virtual ~ScaleSource() = default;
    // The scale now (the capture may have moved to another monitor since the last answer).
    virtual MonitorScale Scale() const = 0;
};
