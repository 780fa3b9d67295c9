/*
 * Formats a log line, sends it to the debugger and then to one optional observer. The observer
 * runs while g_logLock is held, so it must not log or set an observer itself.
 */
#include "SLog.h"
#include <windows.h>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace SOUI {

namespace {
std::mutex g_logLock;
SLogObserver g_observer;
}  // namespace

void SLogSetObserver(SLogObserver observer)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    g_observer = std::move(observer);
}

void SLogWrite(const wchar_t* tag, int level, const char* file, int line, const wchar_t* fmt, ...)
{
    wchar_t msg[1024];
    va_list args;
    va_start(args, fmt);
    // _vsnwprintf writes no terminator when the text is cut, so the last slot is kept for one.
    _vsnwprintf(msg, 1023, fmt, args);
    va_end(args);
    msg[1023] = 0;
    const char* base = file;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    wchar_t text[1400];
    _snwprintf(text, 1399, L"[%ls] level %d %hs:%d %ls\n", tag, level, base, line, msg);
    text[1399] = 0;
    OutputDebugStringW(text);
    std::lock_guard<std::mutex> lock(g_logLock);
    if (g_observer) g_observer(text);
}

}  // namespace SOUI
