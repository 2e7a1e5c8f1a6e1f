// A window that exists only in memory, for laying out and painting a layout without a window
// system: developer tools, benchmarks and tests.
#pragma once

#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/WindowHost.h"

class COffscreenHostUI : public IWindowHostUI {
public:
    // `text` may be null: the manager then paints no text unless it was given a rasteriser.
    COffscreenHostUI(CPaintManagerUI& manager, ITextRasterizerUI* text) : m_manager(manager), m_pText(text) {}

    void Invalidate() override {}
    // No time passes off screen: timers are accepted and never fire.
    bool SetTimer(unsigned, unsigned) override { return true; }
    void KillTimer(unsigned) override {}
    // The layout's size becomes the client size at once, as WM_SIZE would report it.
    void ResizeClient(Size size) override { m_manager.SetClientSize(size); }
    ITextRasterizerUI* GetTextRasterizer() override { return m_pText; }
    // There is only one thread.
    void PostTask(std::function<void()> task) override { task(); }

private:
    CPaintManagerUI& m_manager;
    ITextRasterizerUI* m_pText;
};
