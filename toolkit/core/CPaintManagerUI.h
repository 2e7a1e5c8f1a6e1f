// The paint manager of one window: control tree, notifiers, timers, fonts, images, dirty area,
// input dispatch and rendering. The window layer drives it. The skin resources all windows share
// are CResourceManagerUI's; the manager's three static operations that the program calls hand on to it.
#pragma once

#include "toolkit/core/AccessibleTree.h"
#include "toolkit/core/DisplayScale.h"
#include "toolkit/core/Geometry.h"
#include "toolkit/core/ImageCache.h"
#include "toolkit/core/LayeredMask.h"
#include "toolkit/core/PixelBuffer.h"
#include "toolkit/core/TextRasterizer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CControlUI;
class IWindowHostUI;
struct TImageInfoUI;

typedef struct tagTNotifyUI {
    std::wstring sType;  // "click", "timer"
    CControlUI* pSender = nullptr;
    uintptr_t wParam = 0;  // timer id for "timer"
    intptr_t lParam = 0;
    Point ptMouse;
} TNotifyUI;

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// A picture as drawn at a display scale: the decoded image and how many of its pixels make one
// layout unit.
struct TScaledImageUI {
    const TImageInfoUI* pImage = nullptr;
    int nFactor = 1;
};

// The control tree lays out in layout units (pixels at 100 %); what the window layer hands in and
// takes out (client size, input points, dirty area, the rendered frame) is in device pixels, and
// the manager converts at its display scale.
class CPaintManagerUI {
public:
    CPaintManagerUI();
    // Deletes the control tree.
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // --- Process-wide: the program's three operations on the shared CResourceManagerUI ---
    // Everything else about the shared resources is CResourceManagerUI::Shared()'s alone.
    static void SetInstance(void* hInstance);
    static bool SetResourceZip(const void* data, unsigned size);
    static void Term();

    // --- Per window ---
    // A null host is a manager without a window (no window attributes, no timers).
    void Init(IWindowHostUI* host);
    IWindowHostUI* GetHost() const { return m_pHost; }
    // Makes the control the root (the manager owns it) and lays it out over the client area.
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return m_pRoot.get(); }
    // Takes a control that a layout built but could not place in the tree; it is neither shown
    // nor laid out, and is deleted with the window.
    void KeepUnplaced(CControlUI* control);
    CControlUI* FindControl(const wchar_t* name) const;

    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    // Delivers to every notifier in order of registration.
    void SendNotify(CControlUI* sender, const wchar_t* type, uintptr_t wParam = 0, intptr_t lParam = 0);

    // Each expiry sends "timer" with wParam = id and the control as sender.
    bool SetTimer(CControlUI* control, unsigned id, unsigned elapseMs);
    bool KillTimer(CControlUI* control, unsigned id);
    void KillTimers(CControlUI* control);
    // Called by the host when its timer `hostTimerId` expires.
    void OnTimer(unsigned hostTimerId);

    // Fonts: a repeated id replaces the entry; a negative or unknown id gives the default font.
    void AddFont(int id, const TFontInfoUI& font, bool isDefault);
    const TFontInfoUI& GetFont(int id) const;
    const TFontInfoUI& GetDefaultFont() const { return m_defaultFont; }
    bool HasFont(int id) const { return m_fonts.count(id) != 0; }

    // Window attributes of a layout's root, applied in document order.
    void SetWindowAttribute(const wchar_t* name, const wchar_t* value);
    Size GetInitSize() const { return m_szInitWindowSize; }
    Rect GetCaptionRect() const { return m_rcCaption; }
    bool IsLayered() const { return m_bLayered; }
    const std::wstring& GetLayeredImage() const { return m_sLayeredImage; }
    int GetLayeredOpacity() const { return m_nLayeredOpacity; }

    // The decoded image of a file, cached per window; null when it cannot be had (never retried).
    const TImageInfoUI* GetImage(const std::wstring& fileName);
    // The picture to draw at the display scale: above 100 % the skin's image at twice the size
    // ("name@2x.png") when it has one, else the image itself, which the painter then stretches.
    TScaledImageUI GetImageForScale(const std::wstring& fileName);

    // The display scale the window is drawn at; a change keeps the layout (in layout units) and
    // draws everything anew. The window layer resizes the window to match.
    void SetScale(DisplayScale scale);
    const DisplayScale& GetScale() const { return m_scale; }

    // Marks a rectangle in layout units for repainting.
    void Invalidate(const Rect& rc);
    // What is to repaint, in device pixels.
    Rect GetDirtyRect() const { return m_rcDirty; }
    Rect TakeDirtyRect();

    // Input, in client coordinates of device pixels.
    void OnMouseMove(Point pt);
    void OnMouseLeave();
    void OnLButtonDown(Point pt);
    void OnLButtonUp(Point pt);
    void OnKeyDown(unsigned virtualKey);
    bool WantsHandCursor(Point pt);
    // Inside the caption band and over a control that is neither a Button nor a Text.
    bool IsCaptionPoint(Point pt);
    // In layout units.
    CControlUI* FindControlAt(Point pt) const;
    CControlUI* GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI* control);
    // Tab (`forward`) and Shift+Tab: the focus moves over the shown, enabled buttons in layout order.
    void MoveFocus(bool forward);
    // Where the first Tab goes while no button has the focus: the first of these targets that is
    // shown (each page of a window can add its own); without one, the first button.
    void AddFirstTabTarget(CControlUI* control);
    // The focus is drawn only once the keyboard has been used in the window.
    bool ShowsFocusCue() const { return m_bFocusCue; }

    // Tells assistive technology about a change (through the host).
    void RaiseAccessibleEvent(UIAccessibleEvent event, CControlUI* control);
    // A control was shown or hidden: the controls that came or went with it are announced, and a
    // focus that went off screen is dropped.
    void OnVisibilityChanged(CControlUI* control);
    // The control under the pointer, and the one pressed and not yet released.
    CControlUI* GetHotControl() const { return m_pEventHover; }
    CControlUI* GetCapturedControl() const { return m_pEventClick; }

    // Lays the root out over the client area, whose size is given in device pixels.
    void SetClientSize(Size size);
    // In layout units, and in device pixels.
    Size GetClientSize() const { return m_szClient; }
    Size GetDeviceClientSize() const { return m_szDevice; }

    // Paints the tree into a target of the client's device size where it meets `dirty` (device
    // pixels); for a layered window every pixel then takes the mask's alpha and premultiplied colour.
    void Render(PixelBufferView target, const Rect& dirty);

    // Runs the task on the window thread; without a window (no host) it is dropped unrun.
    void PostTask(std::function<void()> task);

    // Text rasteriser for painting: the one set here, else the host's.
    void SetTextRasterizer(ITextRasterizerUI* rasterizer) { m_pTextRasterizer = rasterizer; }
    ITextRasterizerUI* GetTextRasterizer() const;

    // Bookkeeping for controls: names for FindControl, and forgetting a control being deleted.
    void RegisterName(CControlUI* control);
    void UnregisterName(CControlUI* control, const std::wstring& name);
    void ReapObjects(CControlUI* control);

private:
    struct TimerInfo {
        CControlUI* pSender;
        unsigned nLocalId;
        unsigned nHostId;
    };
    void SendEvent(CControlUI* control, int type, Point pt, unsigned key = 0);

    IWindowHostUI* m_pHost = nullptr;
    std::unique_ptr<CControlUI> m_pRoot;
    std::vector<std::unique_ptr<CControlUI>> m_unplaced;
    ITextRasterizerUI* m_pTextRasterizer = nullptr;
    std::vector<INotifyUI*> m_notifiers;
    std::vector<TimerInfo> m_timers;
    unsigned m_nNextTimerId = 1;
    std::map<std::wstring, CControlUI*> m_names;
    std::map<int, TFontInfoUI> m_fonts;
    TFontInfoUI m_defaultFont;
    ImageCache m_images;
    Size m_szInitWindowSize;
    Size m_szClient;
    Size m_szDevice;
    DisplayScale m_scale;
    Rect m_rcCaption;
    bool m_bLayered = false;
    std::wstring m_sLayeredImage;
    int m_nLayeredOpacity = 255;
    LayeredMask m_mask;
    Rect m_rcDirty;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CControlUI* m_pFocus = nullptr;
    std::vector<CControlUI*> m_firstTabTargets;
    bool m_bFocusCue = false;
    Point m_ptLastMouse;
    std::shared_ptr<bool> m_alive;  // false once the manager is destroyed; checked after callbacks
};
