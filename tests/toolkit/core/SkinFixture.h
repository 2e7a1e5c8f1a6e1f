// Fixtures for the toolkit core tests: archives and PNG images built in memory, a host that
// records what the manager asks of its window, and a text rasteriser that records every call.
#pragma once

#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/TextRasterizer.h"
#include "toolkit/core/WindowHost.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

std::vector<uint8_t> Bytes(const std::string& text);

// A PNG of the given RGBA pixels (0xAARRGGBB, row after row).
std::vector<uint8_t> MakePng(int width, int height, const std::vector<uint32_t>& argb);
// A PNG written chunk by chunk: rows of samples as the colour type and depth pack them (each row
// starts on a byte), the rows filtered by the five filters in turn, a palette and a transparency
// chunk when given (none when empty).
struct RawPng {
    int width = 0, height = 0;
    uint8_t colourType = 6, depth = 8, interlace = 0;
    std::vector<uint8_t> rows;  // packed, unfiltered, without filter bytes
    std::vector<uint8_t> palette, transparency;
};
std::vector<uint8_t> WritePng(const RawPng& png);
// A pixel as eight hex digits, for messages that name it.
std::string Hex(uint32_t v);

struct TextCall {
    std::wstring text;
    TFontInfoUI font;
    Size box;
    unsigned format = 0;
};

// Records each call and covers the whole box fully, so the text colour fills it.
class RecordingTextRasterizer : public ITextRasterizerUI {
public:
    void RasterizeText(const std::wstring& text, const TFontInfoUI& font, Size box, unsigned format,
                       CoverageMask& coverage) override;
    std::vector<TextCall> calls;
};

class TestHost : public IWindowHostUI {
public:
    explicit TestHost(CPaintManagerUI* manager = nullptr) : m_pManager(manager) {}
    void Invalidate() override { ++invalidations; }
    bool SetTimer(unsigned id, unsigned elapseMs) override
    {
        timers.emplace_back(id, elapseMs);
        return true;
    }
    void KillTimer(unsigned id) override { killed.push_back(id); }
    // Resizing the window reports the new client size to the manager, as WM_SIZE does.
    void ResizeClient(Size size) override
    {
        resized.push_back(size);
        if (m_pManager != nullptr) m_pManager->SetClientSize(size);
    }
    ITextRasterizerUI* GetTextRasterizer() override { return &text; }
    void PostTask(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    bool CanBeLayered() const override { return canBeLayered; }
    void RaiseAccessibleEvent(UIAccessibleEvent event, CControlUI* control) override
    {
        accessibleEvents.emplace_back(event, control);
    }

    int invalidations = 0;
    std::vector<std::pair<unsigned, unsigned>> timers;
    std::vector<unsigned> killed;
    std::vector<Size> resized;
    std::vector<std::function<void()>> tasks;
    std::vector<std::pair<UIAccessibleEvent, CControlUI*>> accessibleEvents;
    RecordingTextRasterizer text;
    bool canBeLayered = true;  // false: a child window

private:
    CPaintManagerUI* m_pManager;
};

// Installs an archive as the process's skin for the life of the object.
class ScopedSkin {
public:
    explicit ScopedSkin(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries);
    ~ScopedSkin();
    ScopedSkin(const ScopedSkin&) = delete;
    ScopedSkin& operator=(const ScopedSkin&) = delete;

private:
    std::vector<uint8_t> m_zip;
};
