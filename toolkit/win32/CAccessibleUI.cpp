// The IAccessible of a toolkit window, answered from the control tree on the window thread.
#include "toolkit/win32/CAccessibleUI.h"

#include "toolkit/win32/AccessibilityLibrary.h"
#include "toolkit/core/AccessibleTree.h"
#include "toolkit/core/CButtonUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/FocusOrder.h"

#include <string>
#include <vector>

namespace {

// The text a reader offers for pressing a button, as the system's own buttons name it here.
const wchar_t kPressAction[] = L"按下";

// Shared ending of the text getters. Empty text leaves a null string and S_FALSE, meaning there is
// no such text; anything else becomes a new BSTR that the caller frees. A null BSTR is reported as
// E_OUTOFMEMORY, also when oleaut32 could not be loaded.
HRESULT ReturnText(const std::wstring& text, BSTR* out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = AccessibilityLibrary::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// What oleaut32's VariantInit does, without a call into it.
void EmptyVariant(VARIANT* out)
{
    // Only the type tag is written. Nothing the VARIANT held before is released, because an out
    // parameter may arrive uninitialised.
    out->vt = VT_EMPTY;
}

// Roles and states go out through here as well as child ids, since all three travel as VT_I4.
void SetChildVariant(VARIANT* out, LONG id)
{
    EmptyVariant(out);
    out->vt = VT_I4;
    out->lVal = id;
}

// A role without a case of its own is reported as a plain client area.
long RoleOf(const CControlUI* control)
{
    switch (AccessibleRoleOf(control)) {
    case UIROLE_PUSHBUTTON: return ROLE_SYSTEM_PUSHBUTTON;
    case UIROLE_STATICTEXT: return ROLE_SYSTEM_STATICTEXT;
    case UIROLE_PROGRESSBAR: return ROLE_SYSTEM_PROGRESSBAR;
    default: return ROLE_SYSTEM_CLIENT;
    }
}

}  // namespace

CAccessibleUI::CAccessibleUI(HWND hwnd, CPaintManagerUI& manager) : m_hWnd(hwnd), m_pManager(&manager) {}

// Clears both pointers before cutting off the remote proxies, so a later call that needs the
// window finds null and fails cleanly. The reference count is untouched: the window's own
// reference still has to be released, and the object lives on while anyone holds one.
void CAccessibleUI::Disconnect()
{
    m_hWnd = nullptr;
    m_pManager = nullptr;
    // Proxies in other processes let go of the object now rather than when they are released.
    ::CoDisconnectObject(static_cast<IAccessible*>(this), 0);
}

// The id is the control's place in the AccessibleControls list plus one, so the third control gets
// 3. The list is built anew on each call, so an id shifts when controls before it come or go.
// Resolve does the reverse and must keep reading the same list.
LONG CAccessibleUI::ChildIdOf(CPaintManagerUI& manager, const CControlUI* control)
{
    std::vector<CControlUI*> controls = AccessibleControls(manager.GetRoot());
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == control) return static_cast<LONG>(i + 1);
    return CHILDID_SELF;
}

// Callers check the HRESULT first and then the control, since null with S_OK means the window
// itself. Success also proves that m_pManager is not null, which callers rely on when they use it
// without a test of their own.
HRESULT CAccessibleUI::Resolve(const VARIANT& child, CControlUI*& control) const
{
    control = nullptr;
    if (m_pManager == nullptr) return RPC_E_DISCONNECTED;
    if (child.vt != VT_I4) return E_INVALIDARG;
    if (child.lVal == CHILDID_SELF) return S_OK;
    std::vector<CControlUI*> controls = AccessibleControls(m_pManager->GetRoot());
    // With five controls, id 5 gives index 4 and id 6 is refused. An id kept from before a layout
    // change can fail here or name another control.
    if (child.lVal < 1 || static_cast<size_t>(child.lVal) > controls.size()) return E_INVALIDARG;
    control = controls[static_cast<size_t>(child.lVal - 1)];
    return S_OK;
}

HRESULT CAccessibleUI::NoText(const VARIANT& child, BSTR* out) const
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(child, control);
    return FAILED(hr) ? hr : S_FALSE;
}

// --- IUnknown, IDispatch ---

STDMETHODIMP CAccessibleUI::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr) return E_POINTER;
    // IAccessible derives from IDispatch and that from IUnknown in a single line, so one pointer
    // serves all three and the object keeps one COM identity.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IAccessible)) {
        *ppv = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CAccessibleUI::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_cRef));
}

STDMETHODIMP_(ULONG) CAccessibleUI::Release()
{
    // The new count is kept in a local because m_cRef is gone once the object has deleted itself.
    LONG count = ::InterlockedDecrement(&m_cRef);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CAccessibleUI::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == nullptr) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP CAccessibleUI::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo != nullptr) *ppTInfo = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CAccessibleUI::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CAccessibleUI::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

// --- IAccessible ---

STDMETHODIMP CAccessibleUI::get_accParent(IDispatch** ppdispParent)
{
    if (ppdispParent == nullptr) return E_POINTER;
    *ppdispParent = nullptr;
    if (m_hWnd == nullptr) return RPC_E_DISCONNECTED;
    // The window's frame, as the system describes it.
    return AccessibilityLibrary::CreateStdAccessibleObject(m_hWnd, OBJID_WINDOW, IID_IDispatch,
                                                           reinterpret_cast<void**>(ppdispParent));
}

STDMETHODIMP CAccessibleUI::get_accChildCount(long* pcountChildren)
{
    if (pcountChildren == nullptr) return E_POINTER;
    *pcountChildren = 0;
    if (m_pManager == nullptr) return RPC_E_DISCONNECTED;
    *pcountChildren = static_cast<long>(AccessibleControls(m_pManager->GetRoot()).size());
    return S_OK;
}

STDMETHODIMP CAccessibleUI::get_accChild(VARIANT varChild, IDispatch** ppdispChild)
{
    if (ppdispChild == nullptr) return E_POINTER;
    *ppdispChild = nullptr;
    CControlUI* control = nullptr;
    // The window's own id resolves with S_OK but is not a child, so it ends in E_INVALIDARG below.
    HRESULT hr = Resolve(varChild, control);
    if (FAILED(hr)) return hr;
    // Every child is a simple element, reached through this object with its id.
    return control != nullptr ? S_FALSE : E_INVALIDARG;
}

STDMETHODIMP CAccessibleUI::get_accName(VARIANT varChild, BSTR* pszName)
{
    if (pszName == nullptr) return E_POINTER;
    *pszName = nullptr;
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(varChild, control);
    if (FAILED(hr)) return hr;
    if (control != nullptr) return ReturnText(AccessibleNameOf(control), pszName);
    // Room for 255 characters and the terminator; a longer title is cut. An untitled window ends
    // in S_FALSE through ReturnText.
    wchar_t title[256] = {};
    ::GetWindowTextW(m_hWnd, title, 256);
    return ReturnText(title, pszName);
}

STDMETHODIMP CAccessibleUI::get_accValue(VARIANT varChild, BSTR* pszValue)
{
    if (pszValue == nullptr) return E_POINTER;
    *pszValue = nullptr;
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(varChild, control);
    if (FAILED(hr)) return hr;
    return ReturnText(AccessibleValueOf(control), pszValue);
}

STDMETHODIMP CAccessibleUI::get_accDescription(VARIANT varChild, BSTR* pszDescription)
{
    if (pszDescription == nullptr) return E_POINTER;
    *pszDescription = nullptr;
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(varChild, control);
    if (FAILED(hr)) return hr;
    // The window's picture carries the only words of some pages: they describe the window.
    if (control == nullptr) return ReturnText(AccessibleDescriptionOf(m_pManager->GetRoot()), pszDescription);
    return S_FALSE;
}

STDMETHODIMP CAccessibleUI::get_accRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (pvarRole == nullptr) return E_POINTER;
    // Emptied before the id is checked, so that a failure leaves VT_EMPTY and not leftover
    // content.
    EmptyVariant(pvarRole);
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(varChild, control);
    if (FAILED(hr)) return hr;
    SetChildVariant(pvarRole, control != nullptr ? RoleOf(control) : ROLE_SYSTEM_CLIENT);
    return S_OK;
}

STDMETHODIMP CAccessibleUI::get_accState(VARIANT varChild, VARIANT* pvarState)
{
    if (pvarState == nullptr) return E_POINTER;
    EmptyVariant(pvarState);
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(varChild, control);
    if (FAILED(hr)) return hr;
    // The manager's focused control counts as focused only while this window has the keyboard
    // focus.
    const bool windowFocused = ::GetFocus() == m_hWnd;
    long state = 0;
    if (control == nullptr) {
        state = STATE_SYSTEM_FOCUSABLE;
        if (!::IsWindowVisible(m_hWnd)) state |= STATE_SYSTEM_INVISIBLE;
        // The window claims the focus only when no focusable control has it. get_accFocus makes
        // the same choice, and the two must agree.
        if (windowFocused && !IsFocusable(m_pManager->GetFocus())) state |= STATE_SYSTEM_FOCUSED;
    } else {
        const unsigned flags = AccessibleStateOf(control, m_pManager->GetFocus());
        if ((flags & UIACCSTATE_FOCUSED) != 0 && windowFocused) state |= STATE_SYSTEM_FOCUSED;
        if ((flags & UIACCSTATE_FOCUSABLE) != 0) state |= STATE_SYSTEM_FOCUSABLE;
        if ((flags & UIACCSTATE_INVISIBLE) != 0) state |= STATE_SYSTEM_INVISIBLE;
        if ((flags & UIACCSTATE_UNAVAILABLE) != 0) state |= STATE_SYSTEM_UNAVAILABLE;
    }
    SetChildVariant(pvarState, state);
    return S_OK;
}

STDMETHODIMP CAccessibleUI::get_accHelp(VARIANT varChild, BSTR* pszHelp)
{
    return NoText(varChild, pszHelp);
}

STDMETHODIMP CAccessibleUI::get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, long* pidTopic)
{
    // Unlike the getters above, this one accepts null out pointers and skips them.
    if (pszHelpFile != nullptr) *pszHelpFile = nullptr;
    if (pidTopic != nullptr) *pidTopic = 0;
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(varChild, control);
    return FAILED(hr) ? hr : S_FALSE;
}

STDMETHODIMP CAccessibleUI::get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut)
{
    return NoText(varChild, pszKeyboardShortcut);
}

STDMETHODIMP CAccessibleUI::get_accFocus(VARIANT* pvarChild)
{
    if (pvarChild == nullptr) return E_POINTER;
    EmptyVariant(pvarChild);
    if (m_pManager == nullptr) return RPC_E_DISCONNECTED;
    // The keyboard is in another window: S_FALSE with VT_EMPTY says that nothing here has the
    // focus.
    if (::GetFocus() != m_hWnd) return S_FALSE;
    CControlUI* focus = m_pManager->GetFocus();
    // A focusable control that is missing from the accessible list also ends up as CHILDID_SELF,
    // through ChildIdOf.
    SetChildVariant(pvarChild, IsFocusable(focus) ? ChildIdOf(*m_pManager, focus) : CHILDID_SELF);
    return S_OK;
}

STDMETHODIMP CAccessibleUI::get_accSelection(VARIANT* pvarChildren)
{
    if (pvarChildren == nullptr) return E_POINTER;
    EmptyVariant(pvarChildren);
    // Nothing can be selected in these windows, so a connected object reports an empty selection.
    return m_pManager == nullptr ? RPC_E_DISCONNECTED : S_FALSE;
}

STDMETHODIMP CAccessibleUI::get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction)
{
    if (pszDefaultAction == nullptr) return E_POINTER;
    *pszDefaultAction = nullptr;
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(varChild, control);
    if (FAILED(hr)) return hr;
    if (AccessibleRoleOf(control) != UIROLE_PUSHBUTTON) return S_FALSE;
    return ReturnText(kPressAction, pszDefaultAction);
}

STDMETHODIMP CAccessibleUI::accSelect(long flagsSelect, VARIANT varChild)
{
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(varChild, control);
    if (FAILED(hr)) return hr;
    // Taking the focus is the one selection flag acted on. Other flags sent along with it are
    // ignored, and without it the call is refused.
    if ((flagsSelect & SELFLAG_TAKEFOCUS) == 0 || !IsFocusable(control)) return DISP_E_MEMBERNOTFOUND;
    m_pManager->SetFocus(control);
    return S_OK;
}

STDMETHODIMP CAccessibleUI::accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild)
{
    if (pxLeft == nullptr || pyTop == nullptr || pcxWidth == nullptr || pcyHeight == nullptr) return E_POINTER;
    *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(varChild, control);
    if (FAILED(hr)) return hr;
    RECT rc{};
    if (control == nullptr) {
        ::GetClientRect(m_hWnd, &rc);
    } else {
        // A control that is not on screen has no place there.
        if (!IsShownInWindow(control)) return S_FALSE;
        // Control positions are in layout units and must be scaled to device pixels before they
        // are mapped to the screen. With the client area at (200, 100) on screen, a scaled
        // rectangle of 10, 20, 110, 50 is reported as left 210, top 120, width 100, height 30.
        const Rect pos = m_pManager->GetScale().ToDevice(control->GetPos());
        rc = RECT{pos.left, pos.top, pos.right, pos.bottom};
    }
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.right - rc.left;
    *pcyHeight = rc.bottom - rc.top;
    return S_OK;
}

STDMETHODIMP CAccessibleUI::accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt)
{
    if (pvarEndUpAt == nullptr) return E_POINTER;
    EmptyVariant(pvarEndUpAt);
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(varStart, control);
    if (FAILED(hr)) return hr;
    const long count = static_cast<long>(AccessibleControls(m_pManager->GetRoot()).size());
    // Resolve has already established that varStart holds a VT_I4, so lVal can be read directly.
    const long from = varStart.lVal;
    // Zero stands for nowhere to go; it cannot clash with a target, because child ids start at 1.
    // With five children, NEXT from 3 gives 4, NEXT from 5 gives 0 and PREVIOUS from 1 gives 0.
    // The first and last child exist only for the window itself, the siblings only for a child.
    long to = 0;
    switch (navDir) {
    case NAVDIR_FIRSTCHILD: to = control == nullptr && count > 0 ? 1 : 0; break;
    case NAVDIR_LASTCHILD: to = control == nullptr ? count : 0; break;
    case NAVDIR_NEXT: to = control != nullptr && from < count ? from + 1 : 0; break;
    case NAVDIR_PREVIOUS: to = control != nullptr && from > 1 ? from - 1 : 0; break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    if (to == 0) return S_FALSE;
    SetChildVariant(pvarEndUpAt, to);
    return S_OK;
}

STDMETHODIMP CAccessibleUI::accHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    if (pvarChild == nullptr) return E_POINTER;
    EmptyVariant(pvarChild);
    if (m_pManager == nullptr) return RPC_E_DISCONNECTED;
    // The point arrives in screen coordinates. It becomes client pixels for the test against the
    // client area, and then layout units, because GetPos is compared in those.
    POINT pt{xLeft, yTop};
    ::ScreenToClient(m_hWnd, &pt);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (!::PtInRect(&client, pt)) return S_FALSE;
    // Later controls paint over earlier ones: the last one under the point is the one seen.
    std::vector<CControlUI*> controls = AccessibleControls(m_pManager->GetRoot());
    const Point layoutPt = m_pManager->GetScale().ToLayout(Point{pt.x, pt.y});
    // Stays so when the point is in the client area but on no visible control.
    LONG hit = CHILDID_SELF;
    // The loop has no early exit: if controls 2 and 4 both contain the point, 4 overwrites 2.
    for (size_t i = 0; i < controls.size(); ++i)
        if (IsShownInWindow(controls[i]) && controls[i]->GetPos().Contains(layoutPt)) hit = static_cast<LONG>(i + 1);
    SetChildVariant(pvarChild, hit);
    return S_OK;
}

STDMETHODIMP CAccessibleUI::accDoDefaultAction(VARIANT varChild)
{
    CControlUI* control = nullptr;
    HRESULT hr = Resolve(varChild, control);
    if (FAILED(hr)) return hr;
    CButtonUI* button = dynamic_cast<CButtonUI*>(control);
    if (button == nullptr || !IsFocusable(button)) return DISP_E_MEMBERNOTFOUND;
    // As a click: the button takes the focus and raises "click". Run from the window's queue, so
    // that the caller gets its answer before a click handler runs a modal window of its own. The
    // task holds the child's id and name, not the control, which a new tree may have deleted by
    // then: it acts on the button that has both when it runs, if there is one.
    CPaintManagerUI* manager = m_pManager;
    const LONG childId = varChild.lVal;
    const std::wstring name = button->GetName();
    manager->PostTask([manager, childId, name] {
        const std::vector<CControlUI*> controls = AccessibleControls(manager->GetRoot());
        if (childId < 1 || static_cast<size_t>(childId) > controls.size()) return;
        CButtonUI* now = dynamic_cast<CButtonUI*>(controls[static_cast<size_t>(childId - 1)]);
        if (now == nullptr || now->GetName() != name || !IsFocusable(now)) return;
        manager->SetFocus(now);
        now->Activate();
    });
    return S_OK;
}

// Names and values are read-only for readers; both setters refuse without looking at the id.
STDMETHODIMP CAccessibleUI::put_accName(VARIANT, BSTR)
{
    return E_NOTIMPL;
}

STDMETHODIMP CAccessibleUI::put_accValue(VARIANT, BSTR)
{
    return E_NOTIMPL;
}
