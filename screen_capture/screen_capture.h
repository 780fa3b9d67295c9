// The hidden host window that runs one capture modally.
#pragma once

#include "source/pin/pin_request.h"

#include <souistd.h>

class CMainDlg : public SOUI::SHostWnd {
public:
    explicit CMainDlg(const wchar_t* layoutName) : SHostWnd(layoutName) {}

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    // What the capture's pin ending handed on (nothing after other endings).
    PinRequest TakePinRequest() { return std::move(pin_); }

private:
    void RunCapture();

    bool captureRunning_ = false;
    PinRequest pin_;
};
