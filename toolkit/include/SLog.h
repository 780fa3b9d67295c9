// The toolkit's log: one line per call to the debugger output (OutputDebugStringW), with tag,
// level and source position. Under Wine: WINEDEBUG=+debugstr shows it.
#pragma once
#include <functional>
#include <string>

namespace SOUI {

enum { LOG_LEVEL_TRACE = 0, LOG_LEVEL_DEBUG = 1, LOG_LEVEL_INFO = 2, LOG_LEVEL_WARN = 3, LOG_LEVEL_ERROR = 4 };

void SLogWrite(const wchar_t* tag, int level, const char* file, int line, const wchar_t* fmt, ...);

// Test seam: every formatted line is also handed to this observer when one is set.
using SLogObserver = std::function<void(const std::wstring& line)>;
void SLogSetObserver(SLogObserver observer);

}  // namespace SOUI

#define SLOG_FMT(tag, level, fmt, ...) ::SOUI::SLogWrite(tag, level, __FILE__, __LINE__, fmt, ##__VA_ARGS__)
#define SLOGFMTW(fmt, ...) SLOG_FMT(L"soui4", ::SOUI::LOG_LEVEL_WARN, fmt, ##__VA_ARGS__)
#define SLOGFMTE(fmt, ...) SLOG_FMT(L"soui4", ::SOUI::LOG_LEVEL_ERROR, fmt, ##__VA_ARGS__)
#define SLOGFMTI(fmt, ...) SLOG_FMT(L"soui4", ::SOUI::LOG_LEVEL_INFO, fmt, ##__VA_ARGS__)
