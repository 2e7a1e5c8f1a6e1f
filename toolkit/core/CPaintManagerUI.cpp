// The paint manager of a window: tree, notifiers, timers, fonts, images, dirty area, input and
// rendering.
#include "toolkit/core/CPaintManagerUI.h"

#include "toolkit/core/CControlUI.h"
#include "toolkit/core/CResourceManagerUI.h"
#include "toolkit/core/FocusOrder.h"
#include "toolkit/core/ImageString.h"
#include "toolkit/core/Painter.h"
#include "base/TextCodec.h"
#include "toolkit/core/UIAttributes.h"
#include "toolkit/core/WindowHost.h"

#include <algorithm>

namespace {

// Manager timer ids handed to the host start here, so the window layer can keep lower ids for itself.
constexpr unsigned kFirstHostTimerId = 0x1000;

}  // namespace

// --- Process-wide ---

void CPaintManagerUI::SetInstance(void* hInstance)
{
    CResourceManagerUI::Shared().SetInstance(hInstance);
}
bool CPaintManagerUI::SetResourceZip(const void* data, unsigned size)
{
    return CResourceManagerUI::Shared().SetResourceZip(data, size);
}
void CPaintManagerUI::Term()
{
    CResourceManagerUI::Shared().Term();
}

// --- Per window ---

CPaintManagerUI::CPaintManagerUI() : m_alive(std::make_shared<bool>(true)) {}

CPaintManagerUI::~CPaintManagerUI()
{
    *m_alive = false;
    // The window is going away: nothing more reaches the host.
    m_pHost = nullptr;
    // Reset before the other members go: the controls unregister themselves as they are deleted.
    m_pRoot.reset();
    m_unplaced.clear();
}

void CPaintManagerUI::Init(IWindowHostUI* host)
{
    m_pHost = host;
}

bool CPaintManagerUI::AttachDialog(CControlUI* root)
{
    if (root == nullptr) return false;
    if (m_pRoot.get() != root) m_pRoot.reset(root);
    root->SetManager(this, nullptr);
    Size size = m_szDevice.cx > 0 || m_szDevice.cy > 0 ? m_szDevice : m_scale.ToDevice(m_szInitWindowSize);
    SetClientSize(size);
    return true;
}

void CPaintManagerUI::KeepUnplaced(CControlUI* control)
{
    if (control != nullptr) m_unplaced.emplace_back(control);
}

CControlUI* CPaintManagerUI::FindControl(const wchar_t* name) const
{
    if (name == nullptr || *name == 0) return nullptr;
    auto it = m_names.find(name);
    if (it != m_names.end()) return it->second;
    return m_pRoot ? m_pRoot->FindControlByName(name) : nullptr;
}

void CPaintManagerUI::RegisterName(CControlUI* control)
{
    if (control->GetName().empty()) return;
    // The first control of a name keeps it.
    m_names.emplace(control->GetName(), control);
}

void CPaintManagerUI::UnregisterName(CControlUI* control, const std::wstring& name)
{
    auto it = m_names.find(name);
    if (it != m_names.end() && it->second == control) m_names.erase(it);
}

void CPaintManagerUI::ReapObjects(CControlUI* control)
{
    // A control is registered under its current name only (SetName moves it).
    UnregisterName(control, control->GetName());
    if (m_pEventHover == control) m_pEventHover = nullptr;
    if (m_pEventClick == control) m_pEventClick = nullptr;
    if (m_pFocus == control) m_pFocus = nullptr;
    m_firstTabTargets.erase(std::remove(m_firstTabTargets.begin(), m_firstTabTargets.end(), control),
                            m_firstTabTargets.end());
    // The root is being deleted or moved elsewhere by its new owner: forget it without deleting.
    if (m_pRoot.get() == control) static_cast<void>(m_pRoot.release());
    KillTimers(control);
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier)
{
    if (notifier == nullptr) return false;
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) return false;
    m_notifiers.push_back(notifier);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier)
{
    auto it = std::find(m_notifiers.begin(), m_notifiers.end(), notifier);
    if (it == m_notifiers.end()) return false;
    m_notifiers.erase(it);
    return true;
}

void CPaintManagerUI::SendNotify(CControlUI* sender, const wchar_t* type, uintptr_t wParam, intptr_t lParam)
{
    TNotifyUI msg;
    msg.sType = type != nullptr ? type : L"";
    msg.pSender = sender;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.ptMouse = m_ptLastMouse;
    // A notifier may remove notifiers or end the window; deliver only to those still registered.
    std::shared_ptr<bool> alive = m_alive;
    std::vector<INotifyUI*> notifiers = m_notifiers;
    for (INotifyUI* notifier : notifiers) {
        if (!*alive) return;
        if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end()) continue;
        notifier->Notify(msg);
    }
}

bool CPaintManagerUI::SetTimer(CControlUI* control, unsigned id, unsigned elapseMs)
{
    if (control == nullptr || m_pHost == nullptr) return false;
    for (const TimerInfo& t : m_timers)
        if (t.pSender == control && t.nLocalId == id) return m_pHost->SetTimer(t.nHostId, elapseMs);
    TimerInfo info{control, id, kFirstHostTimerId + m_nNextTimerId++};
    if (!m_pHost->SetTimer(info.nHostId, elapseMs)) return false;
    m_timers.push_back(info);
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, unsigned id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->pSender == control && it->nLocalId == id) {
            if (m_pHost != nullptr) m_pHost->KillTimer(it->nHostId);
            m_timers.erase(it);
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::KillTimers(CControlUI* control)
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->pSender == control) {
            if (m_pHost != nullptr) m_pHost->KillTimer(it->nHostId);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::OnTimer(unsigned hostTimerId)
{
    for (const TimerInfo& t : m_timers) {
        if (t.nHostId == hostTimerId) {
            TimerInfo info = t;
            SendNotify(info.pSender, L"timer", info.nLocalId);
            return;
        }
    }
}

void CPaintManagerUI::AddFont(int id, const TFontInfoUI& font, bool isDefault)
{
    if (id < 0) return;
    m_fonts[id] = font;
    if (isDefault) m_defaultFont = font;
}

const TFontInfoUI& CPaintManagerUI::GetFont(int id) const
{
    auto it = m_fonts.find(id);
    return id >= 0 && it != m_fonts.end() ? it->second : m_defaultFont;
}

void CPaintManagerUI::SetWindowAttribute(const wchar_t* name, const wchar_t* value)
{
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    std::wstring_view n(name);
    std::wstring_view v(value);
    if (EqualsNoCaseAscii(n, L"size")) {
        int s[2] = {0, 0};
        ParseIntList(v, s, 2);
        // A window has no negative size.
        m_szInitWindowSize = {std::max(s[0], 0), std::max(s[1], 0)};
        const Size device = m_scale.ToDevice(m_szInitWindowSize);
        if (m_pHost != nullptr) m_pHost->ResizeClient(device);
        SetClientSize(device);
    } else if (EqualsNoCaseAscii(n, L"caption")) {
        m_rcCaption = ParseRectList(v);
    } else if (n == L"layeredimage") {
        // A child window cannot be layered: the attribute then has no effect.
        if (m_pHost != nullptr && !m_pHost->CanBeLayered()) return;
        m_bLayered = true;
        m_sLayeredImage = value;
        m_mask.Reset();
        // Loaded at once, so a missing mask is known before the first paint.
        GetImageForScale(ParseImageString(m_sLayeredImage).sFile);
    } else if (n == L"layeredopacity") {
        m_nLayeredOpacity = std::min(std::max(ParseInt(v), 0), 255);
    }
}

const TImageInfoUI* CPaintManagerUI::GetImage(const std::wstring& fileName)
{
    return m_images.Get(fileName);
}

TScaledImageUI CPaintManagerUI::GetImageForScale(const std::wstring& fileName)
{
    const int factor = m_scale.ImageFactor();
    if (factor > 1 && !fileName.empty()) {
        // Looked up once per name like any image; a skin without it costs one failed lookup.
        const TImageInfoUI* larger = m_images.Get(DisplayScale::ImageFileAt(fileName, factor));
        if (larger != nullptr) return {larger, factor};
    }
    return {m_images.Get(fileName), 1};
}

void CPaintManagerUI::SetScale(DisplayScale scale)
{
    if (scale == m_scale) return;
    m_scale = scale;
    m_mask.Reset();
    Invalidate({0, 0, m_szClient.cx, m_szClient.cy});
}

void CPaintManagerUI::Invalidate(const Rect& rc)
{
    Rect area = m_scale.ToDevice(rc);
    if (m_szDevice.cx > 0 && m_szDevice.cy > 0) area = area.Intersect({0, 0, m_szDevice.cx, m_szDevice.cy});
    if (area.IsEmpty()) return;
    m_rcDirty = m_rcDirty.Union(area);
    if (m_pHost != nullptr) m_pHost->Invalidate();
}

Rect CPaintManagerUI::TakeDirtyRect()
{
    Rect dirty = m_rcDirty;
    m_rcDirty = Rect{};
    return dirty;
}

// --- Input ---

CControlUI* CPaintManagerUI::FindControlAt(Point pt) const
{
    return m_pRoot ? m_pRoot->FindControlAt(pt) : nullptr;
}

void CPaintManagerUI::SendEvent(CControlUI* control, int type, Point pt, unsigned key)
{
    if (control == nullptr) return;
    TEventUI event;
    event.Type = type;
    event.pSender = control;
    event.ptMouse = pt;
    event.chKey = key;
    control->DoEvent(event);
}

void CPaintManagerUI::OnMouseMove(Point devicePt)
{
    const Point pt = m_scale.ToLayout(devicePt);
    m_ptLastMouse = pt;
    std::shared_ptr<bool> alive = m_alive;
    CControlUI* hover = FindControlAt(pt);
    if (hover != m_pEventHover) {
        CControlUI* old = m_pEventHover;
        m_pEventHover = hover;
        SendEvent(old, UIEVENT_MOUSELEAVE, pt);
        if (!*alive) return;
        if (m_pEventHover == hover) SendEvent(hover, UIEVENT_MOUSEENTER, pt);
        if (!*alive) return;
    }
    // A pressed control follows the pointer until the release.
    SendEvent(m_pEventClick != nullptr ? m_pEventClick : m_pEventHover, UIEVENT_MOUSEMOVE, pt);
}

void CPaintManagerUI::OnMouseLeave()
{
    CControlUI* old = m_pEventHover;
    m_pEventHover = nullptr;
    SendEvent(old, UIEVENT_MOUSELEAVE, m_ptLastMouse);
}

void CPaintManagerUI::SetFocus(CControlUI* control)
{
    if (control == m_pFocus) return;
    std::shared_ptr<bool> alive = m_alive;
    CControlUI* old = m_pFocus;
    m_pFocus = control;
    SendEvent(old, UIEVENT_KILLFOCUS, m_ptLastMouse);
    if (*alive && m_pFocus == control) {
        SendEvent(control, UIEVENT_SETFOCUS, m_ptLastMouse);
        // Readers hear of the focus only where the keyboard can take it too (not a clicked text).
        if (*alive && m_pFocus == control && IsFocusable(control)) RaiseAccessibleEvent(UIACCEVENT_FOCUS, control);
    }
}

void CPaintManagerUI::MoveFocus(bool forward)
{
    if (!m_bFocusCue) {
        m_bFocusCue = true;
        if (m_pFocus != nullptr) m_pFocus->Invalidate();
    }
    CControlUI* next = NextFocus(FocusOrder(m_pRoot.get()), m_pFocus, forward, m_firstTabTargets);
    if (next != nullptr) SetFocus(next);
}

void CPaintManagerUI::AddFirstTabTarget(CControlUI* control)
{
    if (control != nullptr &&
        std::find(m_firstTabTargets.begin(), m_firstTabTargets.end(), control) == m_firstTabTargets.end())
        m_firstTabTargets.push_back(control);
}

void CPaintManagerUI::RaiseAccessibleEvent(UIAccessibleEvent event, CControlUI* control)
{
    if (m_pHost != nullptr && control != nullptr) m_pHost->RaiseAccessibleEvent(event, control);
}

void CPaintManagerUI::OnVisibilityChanged(CControlUI* control)
{
    // Only what is now on screen, or just left it, concerns a reader; a change under a hidden
    // container shows nothing.
    const CControlUI* parent = control->GetParent();
    if (parent != nullptr && !IsShownInWindow(parent)) return;
    const bool shown = control->IsVisible();
    for (CControlUI* item : AccessibleControls(control))
        if (!shown || IsShownInWindow(item)) RaiseAccessibleEvent(shown ? UIACCEVENT_SHOW : UIACCEVENT_HIDE, item);
    // The keyboard must not reach a button that went off screen with its page.
    if (m_pFocus != nullptr && !IsShownInWindow(m_pFocus)) SetFocus(nullptr);
}

void CPaintManagerUI::OnLButtonDown(Point devicePt)
{
    const Point pt = m_scale.ToLayout(devicePt);
    m_ptLastMouse = pt;
    std::shared_ptr<bool> alive = m_alive;
    CControlUI* control = FindControlAt(pt);
    if (control == nullptr) return;
    SetFocus(control);
    if (!*alive) return;
    m_pEventClick = control;
    SendEvent(control, UIEVENT_BUTTONDOWN, pt);
}

void CPaintManagerUI::OnLButtonUp(Point devicePt)
{
    const Point pt = m_scale.ToLayout(devicePt);
    m_ptLastMouse = pt;
    CControlUI* control = m_pEventClick;
    m_pEventClick = nullptr;
    SendEvent(control, UIEVENT_BUTTONUP, pt);
}

void CPaintManagerUI::OnKeyDown(unsigned virtualKey)
{
    if (!m_bFocusCue) {
        m_bFocusCue = true;
        if (m_pFocus != nullptr) m_pFocus->Invalidate();
    }
    // A control that is no longer on screen hears no keys.
    if (m_pFocus != nullptr && !IsShownInWindow(m_pFocus)) return;
    SendEvent(m_pFocus, UIEVENT_KEYDOWN, m_ptLastMouse, virtualKey);
}

bool CPaintManagerUI::WantsHandCursor(Point devicePt)
{
    CControlUI* control = FindControlAt(m_scale.ToLayout(devicePt));
    return control != nullptr && std::wstring_view(control->GetClass()) == L"Button";
}

bool CPaintManagerUI::IsCaptionPoint(Point devicePt)
{
    // The band is in layout units, so it grows with the display scale.
    const Point pt = m_scale.ToLayout(devicePt);
    const Rect& c = m_rcCaption;
    if (!(pt.x >= c.left && pt.x < (long long)m_szClient.cx - c.right && pt.y >= c.top && pt.y < c.bottom))
        return false;
    CControlUI* control = FindControlAt(pt);
    if (control == nullptr) return false;
    std::wstring_view kind(control->GetClass());
    return kind != L"Button" && kind != L"Text" && kind != L"Option";
}

// --- Layout and painting ---

void CPaintManagerUI::SetClientSize(Size device)
{
    device = {std::max(device.cx, 0), std::max(device.cy, 0)};
    m_szDevice = device;
    const Size size = m_scale.ToLayout(device);
    m_szClient = size;
    m_mask.Reset();
    if (m_pRoot) m_pRoot->SetPos({0, 0, size.cx, size.cy});
    Invalidate({0, 0, size.cx, size.cy});
}

ITextRasterizerUI* CPaintManagerUI::GetTextRasterizer() const
{
    if (m_pTextRasterizer != nullptr) return m_pTextRasterizer;
    return m_pHost != nullptr ? m_pHost->GetTextRasterizer() : nullptr;
}

void CPaintManagerUI::Render(PixelBufferView target, const Rect& dirty)
{
    Rect area = dirty.Intersect(target.Bounds());
    if (area.IsEmpty()) return;
    // 1. Start from transparent black, as an off-screen image of a layered window does.
    for (int y = area.top; y < area.bottom; ++y) std::fill(target.Row(y) + area.left, target.Row(y) + area.right, 0u);
    // 2. The tree, children over their parents and later siblings over earlier ones.
    if (m_pRoot && m_pRoot->IsVisible()) {
        Painter painter(target, GetTextRasterizer(), m_scale);
        painter.ClipDeviceRect(area);
        m_pRoot->DoPaint(painter, m_scale.CoverLayout(area));
    }
    // 3. A layered window takes its per-pixel alpha from the mask.
    if (m_bLayered) {
        const Size size{target.width, target.height};
        if (!m_mask.IsBuiltFor(size)) {
            TImageStringUI ref = ParseImageString(m_sLayeredImage);
            const TScaledImageUI image = GetImageForScale(ref.sFile);
            m_mask.Build(image.pImage, ref.rcSource, ref.rcCorner, size, image.nFactor, m_scale);
        }
        m_mask.Apply(target, area);
    }
}

void CPaintManagerUI::PostTask(std::function<void()> task)
{
    // Without a window there is no thread to run it on: the task is dropped, never run on the
    // caller's thread, which may be any thread.
    if (task && m_pHost != nullptr) m_pHost->PostTask(std::move(task));
}
