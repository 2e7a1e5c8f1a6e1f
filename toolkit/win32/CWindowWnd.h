// The one Win32 window base: a registered class, a static window procedure that finds the object
// and calls its HandleMessage, showing, centring and a modal run. Only the system creates and
// ends a window: creation and destruction messages, and those whose parameter is an address,
// reach the object only when the system sends them on the window's own thread.
#pragma once

#include <windows.h>

#include <atomic>

class CWindowWnd {
public:
    CWindowWnd() = default;
    virtual ~CWindowWnd() = default;
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    // Safe from any thread: the window thread clears the handle when the window is gone.
    HWND GetHWND() const { return m_hWnd.load(); }
    operator HWND() const { return m_hWnd.load(); }

    // Registers the class named by GetWindowClassName() (once per process) and creates the window.
    // A popup's `parent` becomes its owner. Returns the window or null.
    HWND Create(HWND parent, LPCTSTR name, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT,
                int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU menu = nullptr);

    void ShowWindow(bool show = true, bool takeFocus = true);
    // Shows the window and runs a nested message loop with the owner disabled until the window
    // is destroyed. Returns the value given to Close(), IDCANCEL when destroyed otherwise.
    // A WM_QUIT met inside destroys the window and is posted again for the outer loop.
    UINT ShowModal();
    // Asks the window to close (WM_CLOSE); the default handling destroys it.
    void Close(UINT result = IDOK);
    // Centres the window over its owner's work area, or over the work area of its monitor.
    void CenterWindow();
    void ResizeClient(int cx, int cy);

    LRESULT SendMessageW(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessageW(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual UINT GetClassStyle() const { return 0; }
    // Everything the window receives; the base passes it to DefWindowProcW.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The last message (WM_NCDESTROY) has been handled; the handle is gone.
    virtual void OnFinalMessage(HWND hwnd) {}

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::atomic<HWND> m_hWnd{nullptr};

private:
    bool RegisterWindowClass();

    // True inside this object's own CreateWindowEx until its WM_CREATE has been handled.
    bool m_bCreating = false;

    HWND m_hModalOwner = nullptr;
    UINT m_nModalResult = IDCANCEL;
};
