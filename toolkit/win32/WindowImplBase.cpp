// Creating a window from its layout, and the window's default behaviour.
#include "toolkit/win32/WindowImplBase.h"

#include "toolkit/win32/Win32Hooks.h"

#include "toolkit/core/CResourceManagerUI.h"

namespace {
std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH] = {};
    DWORD n = ::GetModuleFileNameW(static_cast<HMODULE>(CResourceManagerUI::Shared().GetInstance()), path, MAX_PATH);
    std::wstring folder(path, n);
    const size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

// Looks the archive resource up for every window; the first window hands it to the manager,
// later windows read that one. False when the resource is missing, cannot be loaded or is empty.
bool OpenArchiveResource(LPCTSTR resourceId)
{
    HMODULE module = static_cast<HMODULE>(CResourceManagerUI::Shared().GetInstance());
    HRSRC found = ::FindResourceW(module, resourceId, L"ZIPRES");
    if (!found) return false;
    HGLOBAL loaded = ::LoadResource(module, found);
    if (!loaded) return false;
    const DWORD size = ::SizeofResource(module, found);
    const void* bytes = ::LockResource(loaded);
    if (size == 0 || !bytes) return false;
    // The resource stays mapped as long as the module is loaded: the archive is read where it lies.
    // A malformed archive leaves no archive open; the layout then fails to load, which ends the
    // creation.
    CResourceManagerUI::Shared().OpenResourceZipInPlace(bytes, static_cast<unsigned>(size));
    return true;
}
}  // namespace

WindowImplBase::WindowImplBase()
{
    win32::InstallToolkitHooks();
}

WindowImplBase::~WindowImplBase()
{
    // The object goes before its window: cut the window loose so no message reaches a dead object.
    if (HWND hwnd = m_hWnd) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        m_host.Detach();
        m_hWnd = nullptr;
        ::DestroyWindow(hwnd);
    }
}

LRESULT WindowImplBase::OnCreate()
{
    m_bLayoutFailed = false;
    // 1. No caption and no frame: the client area is the whole window.
    LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    style &= ~static_cast<LONG_PTR>(WS_CAPTION);
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_host.Attach(m_hWnd, m_PaintManager);
    m_PaintManager.Init(&m_host);

    // 2. Resource path for loose files.
    if (CResourceManagerUI::Shared().GetResourcePath().empty()) {
        std::wstring path = ModuleFolder() + SkinFolder();
        if (path.empty() || (path.back() != L'\\' && path.back() != L'/')) path += L'\\';
        CResourceManagerUI::Shared().SetResourcePath(path.c_str());
    }

    // 3. The archive: without the resource the window stays as created, without controls.
    if (GetResourceType() == UILIB_ZIPRESOURCE && !OpenArchiveResource(GetResourceID())) return 0;

    // 4. The layout, with this window answering unknown elements.
    CDialogBuilder builder;
    const std::wstring skinFile = SkinFile();
    CControlUI* root = builder.Create(skinFile.c_str(), nullptr, this, &m_PaintManager, nullptr);
    if (!root) {
        m_bLayoutFailed = true;
        return -1;
    }

    //    A child window cannot be layered.
    if (m_PaintManager.IsLayered() && (style & WS_CHILD) == 0) {
        ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    }

    // 5. Attach, listen, finish.
    m_PaintManager.AttachDialog(root);
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    m_PaintManager.SetClientSize(Size{rc.right, rc.bottom});
    m_PaintManager.Invalidate(Rect{0, 0, rc.right, rc.bottom});
    m_PaintManager.AddNotifier(this);
    InitWindow();
    return 0;
}

void WindowImplBase::Notify(TNotifyUI& msg)
{
    if (msg.sType != L"click" || !msg.pSender) return;
    const std::wstring& name = msg.pSender->GetName();
    if (name == L"closebtn") {
        Close(IDOK);
    } else if (name == L"minbtn") {
        SendMessageW(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"maxbtn") {
        SendMessageW(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == L"restorebtn") {
        SendMessageW(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return OnCreate();
    case WM_NCCALCSIZE: return 0;  // no non-client area
    case WM_NCPAINT: return 0;
    case WM_NCACTIVATE: return ::IsIconic(m_hWnd) ? CWindowWnd::HandleMessage(message, wParam, lParam) : TRUE;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            Close(IDCANCEL);
            return 0;
        }
        break;
    case WM_NCDESTROY: {
        m_host.Detach();
        return CWindowWnd::HandleMessage(message, wParam, lParam);
    }
    default: break;
    }
    LRESULT result = 0;
    if (m_host.HandleMessage(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}
