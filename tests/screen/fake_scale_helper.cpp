// Stands in for the outside scale helper in tests. It answers from "answers.txt" beside
// itself, lines "<mode> <exit code>" or "<mode> hang", and appends its command line to
// "calls.txt" there. A mode without an answer exits with -1.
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
    int code = -1;
    if (FILE* answers = _wfopen((folder + L"answers.txt").c_str(), L"r")) {
        char word[64];
        int m = 0;
        while (std::fscanf(answers, "%d %63s", &m, word) == 2) {
            if (m != mode)
                continue;
            if (std::string(word) == "hang")
                Sleep(INFINITE);
            code = std::atoi(word);
        }
        std::fclose(answers);
    }
    return code;
}
