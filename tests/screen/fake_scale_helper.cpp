// Stands in for the outside scale helper in tests. It answers from "answers.txt" beside
// itself, lines "<mode> <exit code>" or "<mode> hang", optionally followed by a device name
// ("\\.\DISPLAY2") that the line is for, and appends its command line to "calls.txt"
// there. The last line that fits wins; a mode without an answer exits with -1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder = folder.substr(0, folder.find_last_of(L'\\') + 1);

    if (FILE* calls = _wfopen((folder + L"calls.txt").c_str(), L"ab")) {
        std::fprintf(calls, "%ls\n", GetCommandLineW());
        std::fclose(calls);
    }
    const int mode = argc >= 4 ? _wtoi(argv[argc - 1]) : 0;
    char device[64] = "";
    if (argc >= 4) std::snprintf(device, sizeof device, "%ls", argv[argc - 3]);
    int code = -1;
    if (FILE* answers = _wfopen((folder + L"answers.txt").c_str(), L"r")) {
        char line[256];
        while (std::fgets(line, sizeof line, answers)) {
            int m = 0;
            char word[64] = "", forDevice[64] = "";
            const int n = std::sscanf(line, "%d %63s %63s", &m, word, forDevice);
            if (n < 2 || m != mode) continue;
            if (n == 3 && _stricmp(forDevice, device) != 0) continue;
            if (std::string(word) == "hang") Sleep(INFINITE);
            code = std::atoi(word);
        }
        std::fclose(answers);
    }
    return code;
}
