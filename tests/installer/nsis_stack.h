// An installer string stack and variable block as NSIS lays them out, for driving the
// plug-in's exports and its frame from a test.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "nsis_frame.h"

class NsisStack {
public:
    explicit NsisStack(int string_size = 1024)
        : string_size_(string_size), variables_(25 * static_cast<size_t>(string_size), L'\0')
    {
    }
    ~NsisStack()
    {
        while (top_ != nullptr) {
            velloc::StackEntry* next = top_->next;
            GlobalFree(top_);
            top_ = next;
        }
    }
    NsisStack(const NsisStack&) = delete;
    NsisStack& operator=(const NsisStack&) = delete;

    // Pushes like NSIS: an entry of string_size characters, the text cut to fit.
    void Push(const std::wstring& text)
    {
        auto* entry = static_cast<velloc::StackEntry*>(
            GlobalAlloc(GPTR, sizeof(velloc::StackEntry) + static_cast<size_t>(string_size_) * sizeof(wchar_t)));
        lstrcpynW(entry->text, text.c_str(), string_size_);
        entry->next = top_;
        top_ = entry;
    }
    size_t Depth() const
    {
        size_t n = 0;
        for (velloc::StackEntry* e = top_; e != nullptr; e = e->next) ++n;
        return n;
    }
    std::wstring Top() const { return top_ ? std::wstring(top_->text) : std::wstring(); }

    void SetVariable(int index, const std::wstring& text)
    {
        lstrcpynW(&variables_[static_cast<size_t>(index) * string_size_], text.c_str(), string_size_);
    }
    std::wstring Variable(int index) const
    {
        return std::wstring(&variables_[static_cast<size_t>(index) * string_size_]);
    }
    std::wstring R0() const { return Variable(velloc::kVariableR0); }

    int string_size() const { return string_size_; }
    wchar_t* variables() { return variables_.data(); }
    velloc::StackEntry** top() { return &top_; }

private:
    int string_size_;
    std::vector<wchar_t> variables_;
    velloc::StackEntry* top_ = nullptr;
};
