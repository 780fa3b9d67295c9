// The scale a widget of the editor follows: that of the monitor its host window covers. The
// host answers as a ScaleSource (the capture dialog does, for its capture session); a host
// that does not (a test's plain window) answers scale 1.
#pragma once

#include "monitor_scale.h"

#include <souistd.h>

MonitorScale ScaleOf(const SOUI::SWindow* widget);
