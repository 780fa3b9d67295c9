#include "scale_helper.h"

#include "monitor_list.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

const wchar_t kHelperName[] = L"screen_capture_helper";

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ProgramFolder()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // A return value equal to the buffer size means the path was cut off, so the loop doubles
        // the buffer and asks again until there is room to spare.
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return L"";
        if (n < buffer.size()) break;
        buffer.resize(buffer.size() * 2);
    }
    std::wstring path(buffer.data());
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"" : path.substr(0, slash);
}

bool IsAbsoluteFolder(const std::wstring& folder)
{
    // "C:\..." or a UNC path; relative entries (".", "bin", "\x") would resolve against the
    // current drive or directory.
    return (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/')) ||
           (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\');
}

std::wstring JoinHelper(std::wstring folder)
{
    // A drive root such as "C:\" already ends in a separator and gets no second one.
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder + kHelperName + L".exe";
}

int Width(const RECT& r) { return r.right - r.left; }

}  // namespace

std::wstring FindScaleHelper()
{
    const std::wstring own = ProgramFolder();
    if (!own.empty() && IsFile(JoinHelper(own))) return JoinHelper(own);

    // The size returned here counts the terminating null, so the buffer needs no extra element.
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return L"";
    std::vector<wchar_t> buffer(size);
    GetEnvironmentVariableW(L"PATH", buffer.data(), size);
    const std::wstring path(buffer.data());
    size_t start = 0;
    // The last entry sets start to size + 1, which ends the loop. Empty entries, as in "a;;b",
    // give an empty folder that IsAbsoluteFolder turns down.
    while (start <= path.size()) {
        size_t end = path.find(L';', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring folder = path.substr(start, end - start);
        // Quotes come off before the absolute test, which expects the colon at index 1 and would
        // otherwise find the drive letter there.
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = folder.substr(1, folder.size() - 2);
        if (IsAbsoluteFolder(folder) && IsFile(JoinHelper(folder))) return JoinHelper(folder);
        start = end + 1;
    }
    return L"";
}

std::wstring ScaleHelperCommandLine(const MonitorRecord& record, ScaleHelperMode mode)
{
    wchar_t line[1024];
    // The handle as a signed decimal: handles are sign-extended 32-bit values.
    std::swprintf(line, 1024, L"%ls %ls %lld %d", L"screen_capture_helper ", record.DeviceName().c_str(),
                  static_cast<long long>(reinterpret_cast<intptr_t>(record.Monitor())), static_cast<int>(mode));
    return line;
}

int RunScaleHelper(const MonitorRecord& record, ScaleHelperMode mode)
{
    const std::wstring helper = FindScaleHelper();
    if (helper.empty()) return -1;
    // Must stay a modifiable string: CreateProcessW may write into the command line buffer it is
    // given.
    std::wstring commandLine = ScaleHelperCommandLine(record, mode);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(helper.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return -1;

    // Stays -1 unless the helper both ends in time and yields an exit code.
    int result = -1;
    if (WaitForSingleObject(process.hProcess, kScaleHelperTimeoutMs) == WAIT_OBJECT_0) {
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) result = static_cast<int>(code);
    } else {
        // The exit code 1 set here is not read, so the caller still gets -1. Termination is
        // asynchronous, hence the second, bounded wait.
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, kScaleHelperTimeoutMs);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

// Percent to factor: 125 becomes 1.25. A failed run (negative) or a reported 0 falls back to the
// ratio, which then makes NeedsSizeQuery false.
float BelievedScale(float ratio, int scaleExitCode)
{
    if (scaleExitCode < 0) return ratio;
    const float reported = static_cast<float>(scaleExitCode / 100.0);
    return reported == 0.0f ? ratio : reported;
}

bool NeedsSizeQuery(float ratio, float believed) { return std::fabs(ratio - believed) > 0.1f; }

bool LogicalRectFromSizeCode(const RECT& logical, int sizeExitCode, RECT* out)
{
    if (sizeExitCode < 0) return false;
    // 0x07800438 unpacks to 0x0780 = 1920 wide and 0x0438 = 1080 high. The int16_t cast turns a
    // height of 0x8000 or more negative, so the area check below rejects it.
    const int width = static_cast<int16_t>((static_cast<uint32_t>(sizeExitCode) >> 16) & 0xFFFF);
    const int height = static_cast<int16_t>(static_cast<uint32_t>(sizeExitCode) & 0xFFFF);
    // A size without area would leave the monitor with no scale at all: keep the old one.
    if (width <= 0 || height <= 0) return false;
    *out = RECT{logical.left, logical.top, logical.left + width, logical.top + height};
    return true;
}

void RunScaleCheck(MonitorList& monitors)
{
    for (MonitorRecord* record : monitors.Records()) {
        const RECT logical = record->LogicalRect();
        const float ratio = Width(logical) == 0 ? 0.0f
                                                : static_cast<float>(Width(record->PhysicalRect())) /
                                                      static_cast<float>(Width(logical));
        const float believed = BelievedScale(ratio, RunScaleHelper(*record, ScaleHelperMode::Scale));
        if (!NeedsSizeQuery(ratio, believed)) continue;
        RECT updated{};
        if (LogicalRectFromSizeCode(logical, RunScaleHelper(*record, ScaleHelperMode::Size), &updated))
            record->SetLogicalRect(updated);
    }
}
