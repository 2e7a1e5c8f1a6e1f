// Helpers for window tests: screen pixels, and a window over the test skin
// that records what the toolkit tells it.
#pragma once

#include "tests/support/MessagePump.h"
#include "toolkit/win32/WindowImplBase.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The colour of a screen pixel as RGB (0xRRGGBB).
unsigned ScreenPixel(int x, int y);
// The screen's pixels in a rectangle, as RGB, row after row.
std::vector<unsigned> CaptureScreen(const RECT& area);

struct RecordedNotify {
    std::wstring type;
    std::wstring sender;
    uintptr_t wParam = 0;
};

class TestSkinWindow : public WindowImplBase {
public:
    explicit TestSkinWindow(std::wstring skinFile, std::wstring resourceId = L"SKINDATA")
        : m_skinFile(std::move(skinFile)), m_resourceId(std::move(resourceId))
    {
    }

    LPCTSTR WindowClassName() const override { return L"ToolkitTestWindow"; }
    void InitWindow() override { ++initCount; }
    std::wstring SkinFolder() override { return L"skin"; }
    std::wstring SkinFile() override { return m_skinFile; }
    LPCTSTR GetResourceID() const override { return m_resourceId.c_str(); }
    void Notify(TNotifyUI& msg) override
    {
        notifications.push_back({msg.sType, msg.pSender ? msg.pSender->GetName() : std::wstring(), msg.wParam});
        if (sharedLog) sharedLog->push_back(L"window:" + msg.sType);
        WindowImplBase::Notify(msg);
    }

    // Creates the window as the program does (size 0 until the layout sets it), then moves it.
    HWND CreateAt(int x, int y, HWND owner = nullptr, DWORD exStyle = WS_EX_TOOLWINDOW);

    int initCount = 0;
    std::vector<std::wstring>* sharedLog = nullptr;
    std::vector<RecordedNotify> notifications;

private:
    std::wstring m_skinFile;
    std::wstring m_resourceId;
};

// A notifier that writes its tag into a shared log.
class TaggedNotifier : public INotifyUI {
public:
    TaggedNotifier(std::vector<std::wstring>& log, std::wstring tag) : m_log(log), m_tag(std::move(tag)) {}
    void Notify(TNotifyUI& msg) override { m_log.push_back(m_tag + L":" + msg.sType); }

private:
    std::vector<std::wstring>& m_log;
    std::wstring m_tag;
};

// A plain opaque window of one colour, to sit behind layered windows.
class Backdrop {
public:
    Backdrop(int x, int y, int cx, int cy, COLORREF color);
    ~Backdrop();
    HWND Get() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
    HBRUSH m_brush = nullptr;
};
