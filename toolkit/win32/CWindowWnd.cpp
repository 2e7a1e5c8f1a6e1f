// Class registration, the static window procedure and the modal loop of CWindowWnd.
#include "toolkit/win32/CWindowWnd.h"

#include "toolkit/win32/DisplayDpi.h"
#include "toolkit/win32/MessageLoop.h"
#include "toolkit/win32/WindowModule.h"

namespace {

// The object whose Create runs on this thread: the one WM_NCCREATE may attach, in place of the
// pointer the message carries, which another program could make up.
thread_local CWindowWnd* t_pCreating = nullptr;

// Messages that only the system may send a window: creation and destruction, and those whose
// parameter is an address that the toolkit or the system's default handling reads or writes.
bool IsSystemsAlone(UINT message)
{
    switch (message) {
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_DESTROY:
    case WM_NCDESTROY:
    case WM_GETMINMAXINFO:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_NOTIFY:
    case WM_HELP:
    case kDpiChangedMessage:
    case kGetDpiScaledSizeMessage: return true;
    default: return false;
    }
}

// The system sends these on the window's own thread; one sent from another thread or process,
// or posted to the queue, is another program's.
bool IsFromSystem(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((::InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0) return false;
    return !win32::IsDispatchingQueued(hwnd, message, wParam, lParam);
}

}  // namespace

bool CWindowWnd::RegisterWindowClass()
{
    HINSTANCE instance = win32::GetWindowModule();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // A class registered earlier, by this or another object with the same class name, is reused
    // with the style it was given then.
    if (::GetClassInfoExW(instance, GetWindowClassName(), &wc)) return true;
    wc.cbSize = sizeof(wc);
    wc.style = GetClassStyle();
    wc.lpfnWndProc = &CWindowWnd::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;  // the toolkit paints every pixel itself
    wc.lpszClassName = GetWindowClassName();
    // Losing a race to register the same name still leaves a usable class, so that error counts as
    // success.
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, LPCTSTR name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy, HMENU menu)
{
    if (m_hWnd) return nullptr;  // one window per object
    if (!RegisterWindowClass()) return nullptr;
    m_nModalResult = IDCANCEL;
    CWindowWnd* outer = t_pCreating;
    t_pCreating = this;
    m_bCreating = true;
    HWND hwnd = ::CreateWindowExW(exStyle, GetWindowClassName(), name, style, x, y, cx, cy, parent, menu,
                                  win32::GetWindowModule(), nullptr);
    m_bCreating = false;
    t_pCreating = outer;
    // WM_NCCREATE stored the handle; a window destroyed inside its own creation leaves null.
    return hwnd ? m_hWnd.load() : nullptr;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus)
{
    if (!::IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal()
{
    HWND hwnd = m_hWnd;
    if (!::IsWindow(hwnd)) return UINT(-1);
    m_hModalOwner = ::GetWindow(hwnd, GW_OWNER);
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
    if (m_hModalOwner) ::EnableWindow(m_hModalOwner, FALSE);

    bool quit = false;
    WPARAM quitCode = 0;
    MSG msg{};
    while (::IsWindow(hwnd)) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            quitCode = msg.wParam;
            ::DestroyWindow(hwnd);
            break;
        }
        if (got == -1) break;
        win32::DispatchQueued(msg);
    }
    // WM_DESTROY already enabled the owner; this covers a loop left by a failed GetMessage.
    if (m_hModalOwner) {
        ::EnableWindow(m_hModalOwner, TRUE);
        m_hModalOwner = nullptr;
    }
    if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
    return m_nModalResult;
}

void CWindowWnd::Close(UINT result)
{
    if (!::IsWindow(m_hWnd)) return;
    m_nModalResult = result;
    // Posted and not sent, so Close() returns while the window still exists. The result is stored
    // first, ready for ShowModal to return.
    PostMessageW(WM_CLOSE, static_cast<WPARAM>(result), 0);
}

void CWindowWnd::CenterWindow()
{
    if (!::IsWindow(m_hWnd)) return;
    RECT rcWindow{};
    ::GetWindowRect(m_hWnd, &rcWindow);
    const int width = rcWindow.right - rcWindow.left;
    const int height = rcWindow.bottom - rcWindow.top;

    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    RECT rcArea = mi.rcWork;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // A visible, unminimised owner replaces the work area as the centring rectangle. An owner
    // spanning 100 to 900 and a window 400 wide give x = 500 - 200 = 300.
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &rcArea);

    int x = (rcArea.left + rcArea.right) / 2 - width / 2;
    int y = (rcArea.top + rcArea.bottom) / 2 - height / 2;
    // Keep the window on the work area.
    if (x + width > mi.rcWork.right) x = mi.rcWork.right - width;
    if (y + height > mi.rcWork.bottom) y = mi.rcWork.bottom - height;
    // Left and top are corrected last, so a window larger than the work area keeps its top left
    // corner in view.
    if (x < mi.rcWork.left) x = mi.rcWork.left;
    if (y < mi.rcWork.top) y = mi.rcWork.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::ResizeClient(int cx, int cy)
{
    if (!::IsWindow(m_hWnd)) return;
    // Whatever non-client area the window has is kept around the requested client size.
    RECT rcClient{}, rcWindow{};
    ::GetClientRect(m_hWnd, &rcClient);
    ::GetWindowRect(m_hWnd, &rcWindow);
    // A client rectangle starts at 0, so its right edge is its width. A window 416 wide with a
    // client width of 400 has 16 extra, and a request for 500 makes it 516.
    const int extraX = (rcWindow.right - rcWindow.left) - rcClient.right;
    const int extraY = (rcWindow.bottom - rcWindow.top) - rcClient.bottom;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx + extraX, cy + extraY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWindowWnd::PostMessageW(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Another program may send or post any of these with any parameters: it has no effect.
    if (IsSystemsAlone(message) && !IsFromSystem(hwnd, message, wParam, lParam)) return 0;

    CWindowWnd* self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        // Only the window being made by this thread's Create takes its object, and only once.
        if (self != nullptr) return 0;
        self = t_pCreating;
        if (self == nullptr || self->m_hWnd.load() != nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
        self->m_hWnd = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_CREATE) {
        // Creation runs once, inside the object's own Create.
        if (!self->m_bCreating) return 0;
        self->m_bCreating = false;
    }

    if (message == WM_DESTROY && self->m_hModalOwner) {
        // The owner must be usable again before the modal window's handle disappears.
        ::EnableWindow(self->m_hModalOwner, TRUE);
    }
    if (message == WM_NCDESTROY) {
        LRESULT result = self->HandleMessage(message, wParam, lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        self->OnFinalMessage(hwnd);
        return result;
    }
    return self->HandleMessage(message, wParam, lParam);
}
