// Timers, painting, tasks and input of a toolkit window.
#include "toolkit/win32/Win32WindowHost.h"

#include "toolkit/win32/AccessibilityLibrary.h"
#include "toolkit/win32/CAccessibleUI.h"
#include "toolkit/win32/DisplayDpi.h"
#include "toolkit/core/VisibleArea.h"
#include "base/Win32Handles.h"

#include <windowsx.h>

#include <vector>

namespace {
Point ClientPointFromLParam(LPARAM lParam)
{
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

win32::UniqueRegion RegionFromRects(const std::vector<Rect>& rects)
{
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* region = reinterpret_cast<RGNDATA*>(data.data());
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = static_cast<DWORD>(rects.size());
    region->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    Rect bounds;
    auto* out = reinterpret_cast<RECT*>(region->Buffer);
    for (size_t i = 0; i < rects.size(); ++i) {
        out[i] = RECT{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
        bounds = bounds.Union(rects[i]);
    }
    region->rdh.rcBound = RECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
    return win32::UniqueRegion(::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region));
}
}  // namespace

UINT Win32WindowHost::TaskMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"ToolkitWindowTask");
    return message;
}

Win32WindowHost::~Win32WindowHost()
{
    Detach();
}

void Win32WindowHost::Attach(HWND hwnd, CPaintManagerUI& manager)
{
    m_pManager = &manager;
    m_threadId = ::GetWindowThreadProcessId(hwnd, nullptr);
    m_hWnd.store(hwnd);
    {
        std::lock_guard<std::mutex> hold(m_tasksLock);
        m_bTasksOpen = true;
    }
    // The window lays out at the scale of the monitor it opens on, before its layout sets its size.
    manager.SetScale(DisplayScale(WindowDpi(hwnd)));
    OnSize();
}

void Win32WindowHost::Detach()
{
    // The queue closes first, so that no thread adds to it once the window is going; the tasks
    // it held go unrun (freed outside the lock: what they hold may post again).
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> hold(m_tasksLock);
        m_bTasksOpen = false;
        m_bWakePosted = false;
        dropped.swap(m_tasks);
    }
    dropped.clear();
    HWND hwnd = m_hWnd.exchange(nullptr);
    if (!hwnd) return;
    ::KillTimer(hwnd, kPushTimerId);
    m_bPushPending = false;
    if (m_pAccessible != nullptr) {
        m_pAccessible->Disconnect();
        m_pAccessible->Release();
        m_pAccessible = nullptr;
    }
}

bool Win32WindowHost::CanBeLayered() const
{
    HWND hwnd = m_hWnd.load();
    return hwnd && (::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) == 0;
}

bool Win32WindowHost::IsLayered() const
{
    HWND hwnd = m_hWnd.load();
    return hwnd && (::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

void Win32WindowHost::Invalidate()
{
    HWND hwnd = m_hWnd.load();
    if (!hwnd || m_bPushPending) return;
    if (::GetCurrentThreadId() != m_threadId) {
        ::PostMessageW(hwnd, kInvalidateMessage, 0, 0);
        return;
    }
    m_bPushPending = ::SetTimer(hwnd, kPushTimerId, kPushDelayMs, nullptr) != 0;
}

bool Win32WindowHost::SetTimer(unsigned id, unsigned elapseMs)
{
    HWND hwnd = m_hWnd.load();
    return hwnd && ::SetTimer(hwnd, kManagerTimerBase + id, elapseMs, nullptr) != 0;
}

void Win32WindowHost::KillTimer(unsigned id)
{
    HWND hwnd = m_hWnd.load();
    if (hwnd) ::KillTimer(hwnd, kManagerTimerBase + id);
}

void Win32WindowHost::ResizeClient(Size size)
{
    HWND hwnd = m_hWnd.load();
    if (!hwnd) return;
    // Whatever non-client area the window has stays around the requested client size.
    RECT rcClient{}, rcWindow{};
    ::GetClientRect(hwnd, &rcClient);
    ::GetWindowRect(hwnd, &rcWindow);
    const int extraX = (rcWindow.right - rcWindow.left) - rcClient.right;
    const int extraY = (rcWindow.bottom - rcWindow.top) - rcClient.bottom;
    ::SetWindowPos(hwnd, nullptr, 0, 0, size.cx + extraX, size.cy + extraY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32WindowHost::PostTask(std::function<void()> task)
{
    if (!task) return;
    std::lock_guard<std::mutex> hold(m_tasksLock);
    // A window that is gone runs nothing more: the task is dropped, never run here.
    if (!m_bTasksOpen) return;
    m_tasks.push_back(std::move(task));
    if (m_bWakePosted) return;  // the wake-up already on its way runs this one too
    // A queue too full to take the wake-up: the next post tries again, and the next timer runs them.
    m_bWakePosted = ::PostMessageW(m_hWnd.load(), TaskMessage(), 0, 0) != FALSE;
}

void Win32WindowHost::RunPendingTasks()
{
    // Only the tasks that were queued when the wake-up came: those posted while they run come
    // with a wake-up of their own, so a thread that keeps posting cannot hold the window here.
    size_t count = 0;
    {
        std::lock_guard<std::mutex> hold(m_tasksLock);
        m_bWakePosted = false;
        count = m_tasks.size();
    }
    for (; count > 0; --count) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> hold(m_tasksLock);
            if (!m_bTasksOpen || m_tasks.empty()) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

void Win32WindowHost::RunStrandedTasks()
{
    {
        std::lock_guard<std::mutex> hold(m_tasksLock);
        if (m_bWakePosted || m_tasks.empty()) return;
    }
    RunPendingTasks();
}

void Win32WindowHost::RaiseAccessibleEvent(UIAccessibleEvent event, CControlUI* control)
{
    HWND hwnd = m_hWnd.load();
    if (!hwnd || m_pManager == nullptr) return;
    const LONG child = CAccessibleUI::ChildIdOf(*m_pManager, control);
    if (child == CHILDID_SELF) return;
    DWORD winEvent = 0;
    switch (event) {
    case UIACCEVENT_FOCUS: winEvent = EVENT_OBJECT_FOCUS; break;
    case UIACCEVENT_SHOW: winEvent = EVENT_OBJECT_SHOW; break;
    case UIACCEVENT_HIDE: winEvent = EVENT_OBJECT_HIDE; break;
    case UIACCEVENT_VALUECHANGE: winEvent = EVENT_OBJECT_VALUECHANGE; break;
    case UIACCEVENT_NAMECHANGE: winEvent = EVENT_OBJECT_NAMECHANGE; break;
    default: return;
    }
    ::NotifyWinEvent(winEvent, hwnd, OBJID_CLIENT, child);
}

LRESULT Win32WindowHost::AccessibleObject(WPARAM wParam)
{
    HWND hwnd = m_hWnd.load();
    if (m_pAccessible == nullptr) m_pAccessible = new CAccessibleUI(hwnd, *m_pManager);
    return AccessibilityLibrary::LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(m_pAccessible));
}

void Win32WindowHost::OnSize()
{
    HWND hwnd = m_hWnd.load();
    if (!hwnd) return;
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    const Size size{rc.right - rc.left, rc.bottom - rc.top};
    m_surface.Resize(size);
    m_bShaped = false;
    m_pManager->SetClientSize(size);
    m_pManager->Invalidate(Rect{0, 0, size.cx, size.cy});
}

Rect Win32WindowHost::RenderDirtyArea(HWND hwnd)
{
    ::KillTimer(hwnd, kPushTimerId);
    m_bPushPending = false;
    const Rect dirty = m_pManager->TakeDirtyRect().Intersect(m_surface.View().Bounds());
    if (!dirty.IsEmpty()) m_pManager->Render(m_surface.View(), dirty);
    return dirty;
}

void Win32WindowHost::Push()
{
    HWND hwnd = m_hWnd.load();
    if (!hwnd) return;
    const Rect dirty = RenderDirtyArea(hwnd);
    if (dirty.IsEmpty()) return;
    if (IsLayered()) {
        const int opacity = m_pManager->GetLayeredOpacity();
        m_surface.PresentLayered(hwnd, static_cast<unsigned char>(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity));
        if (!m_bShaped && dirty == m_surface.View().Bounds()) ApplyShape(hwnd);
    } else {
        RECT rc{dirty.left, dirty.top, dirty.right, dirty.bottom};
        ::InvalidateRect(hwnd, &rc, FALSE);
    }
}

// The frame's alpha is the mask's, which does not change: its fully transparent pixels are left
// out of the window's region too. Windows would already show what lies behind them and send them
// the clicks; a window system without compositing (X without a compositing manager) does so only
// for a shaped window.
void Win32WindowHost::ApplyShape(HWND hwnd)
{
    m_bShaped = true;
    win32::UniqueRegion region = RegionFromRects(VisibleArea(m_surface.View()));
    if (region && ::SetWindowRgn(hwnd, region.Get(), TRUE)) region.Release();  // the system owns it now
}

bool Win32WindowHost::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HWND hwnd = m_hWnd.load();
    if (!hwnd) return false;
    result = 0;
    // The task message is registered at run time, so it cannot be a case of the switch.
    if (message == TaskMessage()) return OnQueueMessage(message, wParam);
    switch (message) {
    case kInvalidateMessage:
    case WM_TIMER: return OnQueueMessage(message, wParam);
    case WM_SIZE:
    case kDpiChangedMessage: return OnSizeMessage(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
    case WM_PAINT: return OnPaintMessage(hwnd, message, result);
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_SETCURSOR:
    case WM_NCHITTEST: return OnMouseMessage(hwnd, message, lParam, result);
    case WM_KEYDOWN: return OnKeyboardMessage(wParam);
    case WM_GETOBJECT: return OnAccessibilityMessage(wParam, lParam, result);
    default: return false;
    }
}

bool Win32WindowHost::OnQueueMessage(UINT message, WPARAM wParam)
{
    if (message == TaskMessage()) {
        RunPendingTasks();
        return true;
    }
    switch (message) {
    case kInvalidateMessage: Invalidate(); return true;
    case WM_TIMER:
        // Tasks whose wake-up a full queue refused have none on its way: the window's next timer
        // runs them, before what the timer itself is for, which may depend on them.
        RunStrandedTasks();
        if (!m_hWnd.load()) return true;
        if (wParam == kPushTimerId) {
            Push();
            return true;
        }
        if (wParam >= kManagerTimerBase) {
            m_pManager->OnTimer(static_cast<unsigned>(wParam - kManagerTimerBase));
            return true;
        }
        return false;
    default: return false;
    }
}

bool Win32WindowHost::OnSizeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: OnSize(); return false;
    case kDpiChangedMessage: {
        // Moved to a monitor of another scale: draw at the new one, in the rectangle the system
        // suggests for it (the same layout, scaled); the new size lays the window out again. The
        // window procedure lets only the system's own message through, as the rectangle is an
        // address; its DPI is still bounded to a scale a monitor can have.
        m_pManager->SetScale(DisplayScale(BoundedDpi(LOWORD(wParam))));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        if (suggested)
            ::SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        OnSize();
        return true;
    }
    default: return false;
    }
}

bool Win32WindowHost::OnPaintMessage(HWND hwnd, UINT message, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND: result = 1; return true;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = ::BeginPaint(hwnd, &ps);
        if (!IsLayered()) {
            // Bring the off-screen image up to date before copying from it.
            if (m_bPushPending) RenderDirtyArea(hwnd);
            m_surface.PaintTo(dc, ps.rcPaint);
        }
        ::EndPaint(hwnd, &ps);
        return true;
    }
    default: return false;
    }
}

bool Win32WindowHost::OnMouseMessage(HWND hwnd, UINT message, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_MOUSEMOVE:
        if (!m_bTrackingMouse) {
            TRACKMOUSEEVENT tme{};
            tme.cbSize = sizeof(tme);
            tme.dwFlags = TME_LEAVE;
            tme.hwndTrack = hwnd;
            m_bTrackingMouse = ::TrackMouseEvent(&tme) != FALSE;
        }
        m_pManager->OnMouseMove(ClientPointFromLParam(lParam));
        return true;
    case WM_MOUSELEAVE:
        m_bTrackingMouse = false;
        m_pManager->OnMouseLeave();
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ::SetFocus(hwnd);
        ::SetCapture(hwnd);
        m_pManager->OnLButtonDown(ClientPointFromLParam(lParam));
        return true;
    case WM_LBUTTONUP:
        // Released first: the click may destroy the window.
        if (::GetCapture() == hwnd) ::ReleaseCapture();
        m_pManager->OnLButtonUp(ClientPointFromLParam(lParam));
        return true;
    case WM_SETCURSOR: {
        if (LOWORD(lParam) != HTCLIENT) return false;
        POINT pt{};
        ::GetCursorPos(&pt);
        ::ScreenToClient(hwnd, &pt);
        const bool hand = m_pManager->WantsHandCursor(Point{pt.x, pt.y});
        ::SetCursor(::LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
        result = TRUE;
        return true;
    }
    case WM_NCHITTEST: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(hwnd, &pt);
        result = m_pManager->IsCaptionPoint(Point{pt.x, pt.y}) ? HTCAPTION : HTCLIENT;
        return true;
    }
    default: return false;
    }
}

bool Win32WindowHost::OnKeyboardMessage(WPARAM wParam)
{
    // WM_KEYDOWN, the one keyboard message the host answers.
    if (wParam == VK_TAB)
        m_pManager->MoveFocus(::GetKeyState(VK_SHIFT) >= 0);
    else
        m_pManager->OnKeyDown(static_cast<unsigned>(wParam));
    return true;
}

bool Win32WindowHost::OnAccessibilityMessage(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // WM_GETOBJECT. Other objects (the window frame, its scroll bars) are the system's; a failure
    // to hand ours out leaves the system's standard client object in its place.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return false;
    result = AccessibleObject(wParam);
    return result > 0;
}
