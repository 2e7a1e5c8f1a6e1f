// Fuzz target for the whole path from skin bytes to pixels: any bytes as the skin archive; each
// layout in it is built, laid out at its window size and rendered into a frame with the layered
// mask, with the panes the main frame would load and a click in the middle of the window; at
// 100 %, 150 % or 200 % as the input's length picks, so the filtered pictures are fuzzed too.
#include "toolkit/core/COffscreenHostUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/CResourceManagerUI.h"
#include "toolkit/core/PixelBuffer.h"
#include "toolkit/core/ZipArchive.h"
#include "toolkit/core/PaneAssembly.h"
#include "tools/skin-kit/ZipWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// A screen's worth: larger windows are shown cut to this size, as a real screen would.
constexpr int kMaxClientSide = 2048;
constexpr size_t kMaxLayoutsPerInput = 4;

bool EndsWithXml(std::string_view name)
{
    if (name.size() < 4) return false;
    std::string tail(name.substr(name.size() - 4));
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return tail == ".xml";
}

// Covers every pixel of the box a little, as glyphs would, in exactly the size asked for.
class FillTextRasterizer : public ITextRasterizerUI {
public:
    void RasterizeText(const std::wstring& text, const TFontInfoUI&, Size box, unsigned,
                       CoverageMask& coverage) override
    {
        coverage.width = std::max(box.cx, 0);
        coverage.height = std::max(box.cy, 0);
        coverage.alpha.assign(static_cast<size_t>(coverage.width) * static_cast<size_t>(coverage.height),
                              static_cast<uint8_t>(text.size() * 37));
    }
};

void RenderWindow(std::string_view file, unsigned dpi)
{
    CPaintManagerUI manager;
    FillTextRasterizer text;
    COffscreenHostUI host(manager, &text);
    manager.Init(&host);
    manager.SetScale(DisplayScale(dpi));
    // Unknown elements become panes that load the file of their own name, as the main frame's do.
    PaneAssembly panes = PaneAssembly::ForEveryElement();
    const std::wstring name(file.begin(), file.end());
    if (BuildWithPanes(manager, name.c_str(), panes) == nullptr) return;
    Size size = manager.GetDeviceClientSize();
    size.cx = std::min(std::max(size.cx, 0), kMaxClientSide);
    size.cy = std::min(std::max(size.cy, 0), kMaxClientSide);
    if (size != manager.GetDeviceClientSize()) manager.SetClientSize(size);
    if (size.cx == 0 || size.cy == 0) return;
    PixelBuffer frame(size.cx, size.cy);
    manager.Render(frame.View(), frame.View().Bounds());
    const Point centre{size.cx / 2, size.cy / 2};
    manager.OnMouseMove(centre);
    manager.OnLButtonDown(centre);
    manager.OnLButtonUp(centre);
    manager.IsCaptionPoint(centre);
    manager.Render(frame.View(), manager.TakeDirtyRect());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPaintManagerUI::Term();
    if (!CPaintManagerUI::SetResourceZip(data, static_cast<unsigned>(size))) return 0;
    const ZipArchive* zip = CResourceManagerUI::Shared().GetResourceZip();
    size_t built = 0;
    for (size_t i = 0; i < zip->GetEntryCount() && built < kMaxLayoutsPerInput; ++i) {
        const std::string_view name = zip->GetEntryName(i);
        if (!EndsWithXml(name) || name.size() > 255) continue;
        static const unsigned kDpis[] = {96, 144, 192};
        RenderWindow(name, kDpis[size % 3]);
        ++built;
    }
    CPaintManagerUI::Term();
    return 0;
}

// Mostly mutates one entry's contents (a layout more often than an image) and packs the archive
// again with true checksums; sometimes mutates the archive's own bytes.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    std::minstd_rand random(seed);
    const std::optional<ZipArchive> zip = ZipArchive::Open(data, size);
    if (!zip || zip->GetEntryCount() == 0 || random() % 8 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    ZipFiles entries;
    std::vector<size_t> layouts;
    for (size_t i = 0; i < zip->GetEntryCount(); ++i) {
        const std::string name(zip->GetEntryName(i));
        std::optional<std::vector<uint8_t>> bytes = zip->Extract(name, 0, SIZE_MAX);
        if (EndsWithXml(name)) layouts.push_back(entries.size());
        entries.emplace_back(name, bytes ? std::move(*bytes) : std::vector<uint8_t>());
    }
    size_t pick = random() % entries.size();
    if (!layouts.empty() && random() % 4 != 0) pick = layouts[random() % layouts.size()];
    std::vector<uint8_t>& content = entries[pick].second;
    const size_t used = content.size();
    content.resize(used + 64 + used / 4);
    content.resize(LLVMFuzzerMutate(content.data(), used, content.size()));
    const std::vector<uint8_t> packed = WriteStoredZip(entries);
    if (packed.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, packed.data(), packed.size());
    return packed.size();
}
