// The headers every translation unit of ours reads first, precompiled once
// (PrecompiledHeaders.cmake).
#include <windows.h>
#include <gdiplus.h>
#include <souistd.h>
