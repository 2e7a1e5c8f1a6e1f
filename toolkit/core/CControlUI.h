// The base control: name, text, visibility, geometry flags, background, events and painting.
#pragma once

#include "toolkit/core/Geometry.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CControlUI;
class CPaintManagerUI;
class CContainerUI;
class Painter;

// Input and focus events the paint manager delivers to a control's DoEvent.
enum UIEventType {
    UIEVENT_MOUSEMOVE = 1,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEENTER,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_KEYDOWN,
    UIEVENT_SETFOCUS,
    UIEVENT_KILLFOCUS,
};

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    Point ptMouse;
    unsigned chKey = 0;  // virtual-key code for UIEVENT_KEYDOWN
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// An image-valued attribute: its text and what the image-string grammar read from it.
struct TImageRefUI {
    std::wstring sText;  // the attribute value as written; empty means no image
    std::wstring sFile;
    Rect rcSource;  // all 0: the whole image
    Rect rcCorner;  // widths of the left, top, right and bottom borders drawn unscaled

    bool IsEmpty() const { return sText.empty(); }
};

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // The element kind: "Control", "Label", "Text", "Button", "Progress", "Slider", "Container",
    // "HorizontalLayout", "VerticalLayout".
    virtual const wchar_t* GetClass() const;
    virtual CContainerUI* AsContainer() { return nullptr; }

    const std::wstring& GetName() const { return m_sName; }
    void SetName(const wchar_t* name);

    const std::wstring& GetText() const { return m_sText; }
    virtual void SetText(const wchar_t* text);
    void SetText(const std::wstring& text) { SetText(text.c_str()); }

    bool IsVisible() const { return m_bVisible; }
    virtual void SetVisible(bool visible = true);

    const Rect& GetPos() const { return m_rcItem; }
    virtual void SetPos(const Rect& rc);

    bool IsFloat() const { return m_bFloat; }
    void SetFloat(bool floating);
    Point GetFixedXY() const { return m_ptFixedXY; }
    void SetFixedXY(Point xy);
    int GetFixedWidth() const { return m_cxFixed; }  // 0: not fixed
    void SetFixedWidth(int cx);
    int GetFixedHeight() const { return m_cyFixed; }  // 0: not fixed
    void SetFixedHeight(int cy);

    // A disabled control takes neither clicks nor the keyboard focus.
    bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enabled = true);

    bool IsMouseEnabled() const { return m_bMouseEnabled; }
    void SetMouseEnabled(bool enabled);

    Color GetBkColor() const { return m_dwBkColor; }
    void SetBkColor(Color color);
    const std::wstring& GetBkImage() const { return m_bkImage.sText; }
    void SetBkImage(const wchar_t* imageString);
    Size GetBorderRound() const { return m_szBorderRound; }
    void SetBorderRound(Size round);

    CPaintManagerUI* GetManager() const { return m_pManager; }
    // Gives the control (and, for containers, its children) to a window's manager.
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent);
    CControlUI* GetParent() const { return m_pParent; }

    // Layout attributes as a layout file writes them; a name the control does not know is stored
    // and has no effect.
    virtual void SetAttribute(const wchar_t* name, const wchar_t* value);
    // The stored value of an attribute this control does not interpret, or null.
    const wchar_t* GetCustomAttribute(const wchar_t* name) const;

    virtual void DoEvent(TEventUI& event);
    // Paints the control into the painter where it meets `dirty` (rule order: background colour,
    // background image, state image, text, border; containers then their children).
    virtual void DoPaint(Painter& painter, const Rect& dirty);

    // Topmost visible control under the point that takes mouse input, or null.
    virtual CControlUI* FindControlAt(Point pt);
    // Depth-first search by name within this subtree.
    virtual CControlUI* FindControlByName(const std::wstring& name);

    // Where the control paints: its rectangle, or more for a control that draws beyond it.
    virtual Rect GetPaintPos() const { return m_rcItem; }
    // Adds where the control paints to the manager's dirty rectangle.
    void Invalidate();
    // Lays the parent out again (visibility or fixed size changed).
    void NeedParentUpdate();

protected:
    virtual void PaintBkColor(Painter& painter);
    virtual void PaintBkImage(Painter& painter);
    virtual void PaintStatusImage(Painter& painter);
    virtual void PaintText(Painter& painter);
    virtual void PaintBorder(Painter& painter);
    // Draws an image reference into `dest` (nine-piece rule); false when the image cannot be had.
    bool DrawImage(Painter& painter, TImageRefUI& image, const Rect& dest);
    static void SetImageRef(TImageRefUI& image, const wchar_t* imageString);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    std::wstring m_sName;
    std::wstring m_sText;
    Rect m_rcItem;
    bool m_bVisible = true;
    bool m_bEnabled = true;
    bool m_bFloat = false;
    bool m_bMouseEnabled = true;
    Point m_ptFixedXY;
    int m_cxFixed = 0;
    int m_cyFixed = 0;
    Color m_dwBkColor;
    TImageRefUI m_bkImage;
    Size m_szBorderRound;
    std::vector<std::pair<std::wstring, std::wstring>> m_customAttributes;
};
