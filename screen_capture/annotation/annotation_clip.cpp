#include "annotation_clip.h"

#include <mutex>

namespace {

// Set and read on the user-interface thread; the lock only keeps a reader elsewhere (a test
// thread, a worker) from seeing half a rectangle.
std::mutex g_clipLock;
AnnotationClip g_clip;

}  // namespace

void SetAnnotationClip(const AnnotationClip& clip)
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    g_clip = clip;
}

void SetAnnotationClipRect(const RECT& selection)
{
    SetAnnotationClip(AnnotationClip{selection.left, selection.top, selection.right - selection.left,
                                     selection.bottom - selection.top});
}

AnnotationClip CurrentAnnotationClip()
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    return g_clip;
}
