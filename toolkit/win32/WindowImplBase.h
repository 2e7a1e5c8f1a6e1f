// The base of every top-level window built from a layout of the skin archive.
//
// A subclass answers the layout questions (WindowClassName, SkinFolder, SkinFile, GetResourceType,
// GetResourceID), may supply controls for unknown elements (CreateControl), finishes itself in
// InitWindow once its tree is attached, and hears every notification of the window in Notify.
// An override of HandleMessage must pass what it does not swallow on to WindowImplBase::HandleMessage.
#pragma once

#include "toolkit/win32/CWindowWnd.h"
#include "toolkit/win32/Win32WindowHost.h"

#include "toolkit/core/CControlUI.h"
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CPaintManagerUI.h"

#include <functional>
#include <string>

enum UILIB_RESOURCETYPE {
    UILIB_FILE = 1,         // loose files under the resource path
    UILIB_ZIP = 2,          // an archive file under the resource path
    UILIB_RESOURCE = 3,     // files as separate resources
    UILIB_ZIPRESOURCE = 4,  // an archive stored as a resource of type "ZIPRES"
};

class WindowImplBase : public CWindowWnd, public INotifyUI, public IDialogBuilderCallback {
public:
    WindowImplBase();

    // The window's Win32 class name.
    virtual LPCTSTR WindowClassName() const = 0;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    ~WindowImplBase() override;
    // The tree is attached and the window is a notifier of its manager.
    virtual void InitWindow() {}
    // Appended to the program's folder to form the resource path when none is set yet.
    virtual std::wstring SkinFolder() { return std::wstring(); }
    // The layout file read from the archive.
    virtual std::wstring SkinFile() = 0;
    virtual UILIB_RESOURCETYPE GetResourceType() const { return UILIB_ZIPRESOURCE; }
    // The name of the archive resource.
    virtual LPCTSTR GetResourceID() const { return L"SKINDATA"; }

    // Clicks on the built-in names "closebtn", "minbtn", "maxbtn" and "restorebtn" act on the
    // window; a subclass that overrides Notify replaces this.
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override { return nullptr; }

    CPaintManagerUI& GetPaintManager() { return m_PaintManager; }
    Win32WindowHost& GetWindowHost() { return m_host; }

    // Runs the task on this window's thread after those posted before it; callable from any
    // thread. Tasks still queued when the window is destroyed are dropped unrun.
    void PostTask(std::function<void()> task) { m_host.PostTask(std::move(task)); }

    // True when creation found no usable layout (SkinFile missing from the archive, or no control
    // in it): the window was then destroyed within its creation, and Create returned null. What
    // the user is told, and whether the program goes on, is the caller's to decide.
    bool HasLayoutFailed() const { return m_bLayoutFailed; }

protected:
    LPCTSTR GetWindowClassName() const final { return WindowClassName(); }
    // Creation as the toolkit does it: frame without caption, archive, layout, InitWindow; -1,
    // which ends the creation, when the layout yields no control.
    virtual LRESULT OnCreate();

    // Declared before the manager: the manager's controls talk to the host while being deleted.
    Win32WindowHost m_host;
    CPaintManagerUI m_PaintManager;

private:
    bool m_bLayoutFailed = false;
};
