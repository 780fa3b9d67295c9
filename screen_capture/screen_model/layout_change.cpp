/*
 * Adopts the layout before anything else, because the capture index is searched in the adopted
 * list.
 */
#include "layout_change.h"

#include "desktop_capture.h"
#include "monitor_list.h"
#include "switch_screen_watcher.h"
#include "window_tree.h"

void FollowDisplayLayout(const DisplayLayout& now)
{
    AdoptDisplayLayout(now);
    RefreshCaptureMonitorIndex();
    RefreshWindowRects();
    StartWatcherForMonitors();
}
