// The Win32 side of a paint manager: timers, the batched push of dirty areas to the screen,
// tasks posted from any thread, input routing and the off-screen image of the client area.
#pragma once

#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/win32/GdiTextRasterizer.h"
#include "toolkit/win32/LayeredSurface.h"
#include "toolkit/core/WindowHost.h"

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

class CAccessibleUI;

class Win32WindowHost : public IWindowHostUI {
public:
    // Window timer ids: the push timer, then the manager's timers from kManagerTimerBase on.
    static constexpr UINT_PTR kPushTimerId = 1;
    static constexpr UINT_PTR kManagerTimerBase = 0x10000;
    static constexpr UINT kPushDelayMs = 10;
    // Posted to the window by Invalidate when called off the window thread, where SetTimer cannot
    // be used. It carries nothing.
    static constexpr UINT kInvalidateMessage = WM_APP + 0x3A1;

    Win32WindowHost() = default;
    ~Win32WindowHost() override;
    Win32WindowHost(const Win32WindowHost&) = delete;
    Win32WindowHost& operator=(const Win32WindowHost&) = delete;

    // Binds the host to its window and the window's manager (on WM_CREATE), and lets go of the
    // window (on WM_NCDESTROY): pending tasks are freed without running, later ones are dropped,
    // timers stop.
    void Attach(HWND hwnd, CPaintManagerUI& manager);
    void Detach();
    HWND GetHWND() const { return m_hWnd.load(); }

    // The window's messages the host answers; false leaves the message to the caller.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Renders what is dirty into the off-screen image and shows it, now.
    void Push();
    const LayeredSurface& GetSurface() const { return m_surface; }

    // The message that wakes the window thread to run its queued tasks (registered once per
    // process). It carries nothing: the tasks stay in the host, so a copy of it posted from
    // outside the program at most runs what the program itself queued, a little earlier.
    static UINT TaskMessage();

    // IWindowHostUI
    void Invalidate() override;
    bool SetTimer(unsigned id, unsigned elapseMs) override;
    void KillTimer(unsigned id) override;
    void ResizeClient(Size size) override;
    ITextRasterizerUI* GetTextRasterizer() override { return &m_text; }
    bool CanBeLayered() const override;
    void PostTask(std::function<void()> task) override;
    // As a WinEvent on the window's client object, with the control's child id.
    void RaiseAccessibleEvent(UIAccessibleEvent event, CControlUI* control) override;

private:
    bool IsLayered() const;
    void OnSize();
    // Renders what is dirty into the off-screen image (a push due is then done with); the area
    // rendered, empty when nothing was dirty.
    Rect RenderDirtyArea(HWND hwnd);
    // The message switch's groups: the window thread's queue (tasks, invalidation from other
    // threads, timers), size and display scale, painting, mouse, keyboard, accessibility.
    bool OnQueueMessage(UINT message, WPARAM wParam);
    bool OnSizeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnPaintMessage(HWND hwnd, UINT message, LRESULT& result);
    bool OnMouseMessage(HWND hwnd, UINT message, LPARAM lParam, LRESULT& result);
    bool OnKeyboardMessage(WPARAM wParam);
    bool OnAccessibilityMessage(WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Gives a layered window the region of its visible pixels, once per size.
    void ApplyShape(HWND hwnd);
    // Runs the tasks queued when the wake-up came, one at a time, each on its own, so that a task
    // that ends the window leaves the rest unrun.
    void RunPendingTasks();
    // Runs the tasks queued with no wake-up on its way (the queue refused it), if any.
    void RunStrandedTasks();
    // WM_GETOBJECT for the client area: the window's accessible object, made on first request.
    LRESULT AccessibleObject(WPARAM wParam);

    CPaintManagerUI* m_pManager = nullptr;
    std::atomic<HWND> m_hWnd{nullptr};
    DWORD m_threadId = 0;
    GdiTextRasterizer m_text;
    LayeredSurface m_surface;
    std::atomic<bool> m_bPushPending{false};  // read by Invalidate on any thread
    bool m_bTrackingMouse = false;
    bool m_bShaped = false;
    CAccessibleUI* m_pAccessible = nullptr;  // one reference, dropped when the window goes
    // Tasks posted from any thread, run in order on the window thread. The lock also orders a
    // post against Detach: nothing is queued once the window has gone.
    std::mutex m_tasksLock;
    std::deque<std::function<void()>> m_tasks;
    bool m_bTasksOpen = false;   // between Attach and Detach
    bool m_bWakePosted = false;  // a wake-up is in the window's queue and has not been handled
};
