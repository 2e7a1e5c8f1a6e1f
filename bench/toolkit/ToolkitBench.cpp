// Toolkit benchmark: (1) opening the skin archive and building every layout with all images
// decoded, against only inflating the same entries and decoding the same PNGs with zlib and
// stb_image; (2) painting a full 730x500 main-frame frame, against copying that many pixels three
// times; (3) building and laying out a row of 1,000 to 16,000 siblings, against reading the same
// layout and creating its controls with their attributes. Prints the ratios (aims: at most 1.2,
// at most 10) and the build's milliseconds per thousand siblings (aim: at most 20 at 16,000,
// growing linearly).
#include "skin/ShippedLayouts.h"  // generated from skin/ by tests/support
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CLabelUI.h"
#include "toolkit/core/COffscreenHostUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "base/TextCodec.h"
#include "toolkit/core/XmlReader.h"
#include "tools/skin-kit/FileBytes.h"
#include "toolkit/core/PaneAssembly.h"
#include "windows/MainFramePanes.h"
#include "tools/skin-kit/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace {

using Clock = std::chrono::steady_clock;

// One row of scripts/bench's summary (the file BENCH_SUMMARY names, rows as
// scripts/lib/bench-summary.sh writes them): the figure against an aim of at most `limit`.
void RecordAim(const char* figure, double value, double limit, const char* unit)
{
    const char* path = std::getenv("BENCH_SUMMARY");
    if (path == nullptr || *path == '\0') return;
    if (std::FILE* out = std::fopen(path, "a")) {
        std::fprintf(out, "toolkit\t%s\t%.2f%s\t<= %g%s\t%s\n", figure, value, unit, limit, unit,
                     value <= limit ? "met" : "not met");
        std::fclose(out);
    }
}
using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The sixteen files of the skin folder, or a synthetic skin of the same shape without it.
Files LoadSkin(const std::string& folder, bool& real)
{
    static const char* names[] = {
        "CouponWindow.xml",  "Font.xml",          "MainFrameWindow.xml", "SystemWindow.xml",
        "WelcomeWindow.xml", "close.png",         "close_btn.png",       "coupon_mh.png",
        "coupon_time.png",   "couponbk.png",      "giveup.png",          "progress_bottom.png",
        "progress_top.png",  "uninst_finish.png", "uninst_ok.png",       "uninstall.png"};
    Files files;
    real = true;
    for (const char* name : names) {
        std::vector<uint8_t> data;
        if (!ReadFileBytes(folder + "/" + name, data)) {
            real = false;
            break;
        }
        files.emplace_back(name, std::move(data));
    }
    if (real) return files;
    files.clear();
    auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    files.emplace_back("CouponWindow.xml", text(shipped::kCouponWindowXml));
    files.emplace_back("Font.xml", text(shipped::kFontXml));
    files.emplace_back("MainFrameWindow.xml", text(shipped::kMainFrameWindowXml));
    files.emplace_back("SystemWindow.xml", text(shipped::kSystemWindowXml));
    files.emplace_back("WelcomeWindow.xml", text(shipped::kWelcomeWindowXml));
    struct Image {
        const char* name;
        int w, h;
    } images[] = {{"close.png", 30, 72},
                  {"close_btn.png", 80, 20},
                  {"coupon_mh.png", 7, 23},
                  {"coupon_time.png", 57, 54},
                  {"couponbk.png", 451, 448},
                  {"giveup.png", 190, 150},
                  {"progress_bottom.png", 500, 10},
                  {"progress_top.png", 500, 8},
                  {"uninst_finish.png", 190, 150},
                  {"uninst_ok.png", 190, 150},
                  {"uninstall.png", 730, 500}};
    for (const Image& im : images) {
        std::vector<uint8_t> rgba(size_t(im.w) * im.h * 4);
        for (int y = 0; y < im.h; ++y)
            for (int x = 0; x < im.w; ++x) {
                uint8_t* p = &rgba[(size_t(y) * im.w + x) * 4];
                bool border = x < im.w / 24 || y < im.h / 17 || x >= im.w - im.w / 24 || y >= im.h - im.h / 17;
                p[0] = uint8_t(20 + x * 200 / im.w), p[1] = uint8_t(190 + y * 40 / im.h), p[2] = 200;
                p[3] = border ? 0 : 255;
            }
        std::vector<uint8_t> png;
        stbi_write_png_to_func(
            [](void* c, void* d, int n) {
                auto* v = static_cast<std::vector<uint8_t>*>(c);
                v->insert(v->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
            },
            &png, im.w, im.h, 4, rgba.data(), im.w * 4);
        files.emplace_back(im.name, std::move(png));
    }
    return files;
}

struct Packed {
    std::vector<uint8_t> zip;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> deflated;  // name, raw deflate stream
    std::vector<size_t> sizes;
};

// Deflated entries at the best level, as the package is built; the baseline inflates the same streams.
Packed Pack(const Files& files)
{
    std::vector<ZipEntry> entries;
    for (const auto& f : files) entries.push_back({f.first, f.second, true});
    Packed p;
    ZipPlaces places;
    p.zip = WriteZip(entries, {}, &places);
    for (size_t i = 0; i < files.size(); ++i) {
        const auto from = p.zip.begin() + std::ptrdiff_t(places.data[i]);
        p.deflated.emplace_back(files[i].first, std::vector<uint8_t>(from, from + std::ptrdiff_t(places.stored[i])));
        p.sizes.push_back(files[i].second.size());
    }
    return p;
}

class FullCoverage : public ITextRasterizerUI {
public:
    void RasterizeText(const std::wstring&, const TFontInfoUI&, Size box, unsigned, CoverageMask& c) override
    {
        c.width = box.cx, c.height = box.cy;
        c.alpha.assign(size_t(box.cx) * box.cy, 255);
    }
};

// The main frame with its panes, as the program builds it.
CControlUI* BuildMainFrame(CPaintManagerUI& manager)
{
    PaneAssembly panes(MainFramePanes());
    return BuildWithPanes(manager, L"MainFrameWindow.xml", panes);
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// A row of labels in a window, each with a name, a text and geometry as the layouts write it;
// every fourth one floats.
std::string SiblingsLayout(int count)
{
    std::string xml = "<Window size=\"730,500\"><HorizontalLayout name=\"row\">";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i % 4 == 3)
            xml += "<Label name=\"s" + n + "\" text=\"" + n + "\" float=\"true\" pos=\"" + std::to_string(i % 700) +
                   ",10\" width=\"30\" height=\"20\"/>";
        else
            xml +=
                "<Label name=\"s" + n + "\" text=\"" + n + "\" width=\"" + std::to_string(i % 3) + "\" height=\"20\"/>";
    }
    return xml + "</HorizontalLayout></Window>";
}

// The fair floor of a build: the layout read, and each element made into its control with its
// attributes applied, but no tree, no window and no layout.
size_t ReadAndCreate(const std::string& xml)
{
    XmlElement root;
    if (!ParseXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), root).ok) return 0;
    size_t made = 0;
    for (const XmlElement& row : root.children) {
        for (const XmlElement& e : row.children) {
            std::unique_ptr<CControlUI> control(CDialogBuilder::CreateBuiltinControl(Utf8ToWide(e.name)));
            for (const XmlAttribute& a : e.attributes)
                control->SetAttribute(Utf8ToWide(a.name).c_str(), Utf8ToWide(a.value).c_str());
            made += control->GetName().size();
        }
    }
    return made;
}

template <class F>
double Best(int rounds, F&& f)
{
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = Clock::now();
        f();
        best = std::min(best, Seconds(Clock::now() - t0));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : SKIN_DIR;
    bool real = false;
    Files files = LoadSkin(folder, real);
    Packed packed = Pack(files);
    std::printf("skin: %s (%zu files, archive %zu bytes)\n", real ? folder.c_str() : "synthetic", files.size(),
                packed.zip.size());
    volatile size_t sink = 0;

    FullCoverage text;

    // 1. Archive, layouts and images.
    auto loadOurs = [&] {
        CPaintManagerUI::Term();
        CPaintManagerUI::SetResourceZip(packed.zip.data(), unsigned(packed.zip.size()));
        for (int window = 0; window < 2; ++window) {
            CPaintManagerUI manager;
            COffscreenHostUI host(manager, &text);
            manager.Init(&host);
            if (window == 0) {
                BuildMainFrame(manager);
            } else {
                CDialogBuilder b;
                if (CControlUI* r = b.Create(L"CouponWindow.xml", nullptr, nullptr, &manager, nullptr))
                    manager.AttachDialog(r);
            }
            // Every image the window's layouts name, decoded through its cache.
            static const wchar_t* mainImages[] = {L"uninstall.png",    L"close.png",        L"uninst_ok.png",
                                                  L"giveup.png",       L"progress_top.png", L"progress_bottom.png",
                                                  L"uninst_finish.png"};
            static const wchar_t* couponImages[] = {L"couponbk.png", L"coupon_time.png", L"coupon_mh.png"};
            if (window == 0)
                for (const wchar_t* n : mainImages) sink = sink + (manager.GetImage(n) != nullptr);
            else
                for (const wchar_t* n : couponImages) sink = sink + (manager.GetImage(n) != nullptr);
        }
    };
    // The baseline keeps its decoded images until the end of the round, as the toolkit keeps
    // them for its windows; freeing each at once would let the allocator reuse warm memory.
    auto loadBaseline = [&] {
        std::vector<stbi_uc*> decoded;
        for (size_t i = 0; i < packed.deflated.size(); ++i) {
            const auto& d = packed.deflated[i];
            if (d.first == "close_btn.png") continue;  // no layout uses it
            std::vector<uint8_t> out(packed.sizes[i]);
            z_stream z{};
            inflateInit2(&z, -15);
            z.next_in = const_cast<Bytef*>(d.second.data());
            z.avail_in = uInt(d.second.size());
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
            // Font.xml is read by both windows, like the layouts do.
            if (d.first == "Font.xml") sink = sink + out[0];
            if (d.first.size() > 4 && d.first.compare(d.first.size() - 4, 4, ".png") == 0) {
                int w, h, n;
                stbi_uc* px = stbi_load_from_memory(out.data(), int(out.size()), &w, &h, &n, 4);
                sink = sink + (px != nullptr);
                decoded.push_back(px);
            }
        }
        for (stbi_uc* px : decoded) stbi_image_free(px);
    };
    // Interleaved rounds, the best of each, so load from elsewhere on the machine hits both alike.
    double ours = 1e30, baseline = 1e30;
    for (int i = 0; i < 40; ++i) {
        ours = std::min(ours, Best(1, loadOurs));
        baseline = std::min(baseline, Best(1, loadBaseline));
    }
    std::printf("load: toolkit %.3f ms, inflate+decode baseline %.3f ms, ratio %.2f (aim <= 1.2)\n", ours * 1e3,
                baseline * 1e3, ours / baseline);
    RecordAim("load ratio to inflate and decode", ours / baseline, 1.2, "");

    // 2. A full frame of the main window.
    CPaintManagerUI::Term();
    CPaintManagerUI::SetResourceZip(packed.zip.data(), unsigned(packed.zip.size()));
    CPaintManagerUI manager;
    COffscreenHostUI host(manager, &text);
    manager.Init(&host);
    if (BuildMainFrame(manager) == nullptr) {
        std::printf("the main frame does not build\n");
        return 1;
    }
    if (CControlUI* c = manager.FindControl(L"uninstall")) c->SetVisible(false);
    if (CControlUI* c = manager.FindControl(L"finish")) c->SetVisible(false);
    PixelBuffer frame(730, 500);
    manager.Render(frame.View(), {0, 0, 730, 500});  // images decoded, mask built
    double paint = Best(50, [&] { manager.Render(frame.View(), {0, 0, 730, 500}); });
    std::vector<uint32_t> a(730 * 500, 0x12345678), b(730 * 500);
    double copy = Best(50, [&] {
        for (int i = 0; i < 3; ++i) {
            std::memcpy(b.data(), a.data(), a.size() * 4);
            a[i] = b[a.size() - 1 - i];
        }
    });
    sink = sink + b[5];
    std::printf("paint: 730x500 frame %.3f ms, three pixel copies %.3f ms, ratio %.2f (aim <= 10)\n", paint * 1e3,
                copy * 1e3, paint / copy);
    RecordAim("paint ratio to three pixel copies", paint / copy, 10, "");
    CPaintManagerUI::Term();

    // 2b. The same frame on screens at 150 % and 200 %, from the skin with its images at twice
    // their size (a synthetic skin has none: the pictures are stretched then). Printed beside the
    // figure at 100 %; no aim of its own.
    Files scaledFiles = files;
    if (real) {
        for (const auto& f : files) {
            const std::string& name = f.first;
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
            std::vector<uint8_t> data;
            const std::string larger = name.substr(0, name.size() - 4) + "@2x.png";
            if (ReadFileBytes(folder + "/" + larger, data)) scaledFiles.emplace_back(larger, std::move(data));
        }
    }
    Packed scaledPacked = Pack(scaledFiles);
    for (unsigned dpi : {144u, 192u}) {
        CPaintManagerUI::Term();
        CPaintManagerUI::SetResourceZip(scaledPacked.zip.data(), unsigned(scaledPacked.zip.size()));
        CPaintManagerUI scaled;
        COffscreenHostUI scaledHost(scaled, &text);
        scaled.Init(&scaledHost);
        scaled.SetScale(DisplayScale(dpi));
        if (BuildMainFrame(scaled) == nullptr) continue;
        if (CControlUI* c = scaled.FindControl(L"uninstall")) c->SetVisible(false);
        if (CControlUI* c = scaled.FindControl(L"finish")) c->SetVisible(false);
        const Size size = scaled.GetDeviceClientSize();
        PixelBuffer scaledFrame(size.cx, size.cy);
        const Rect all{0, 0, size.cx, size.cy};
        scaled.Render(scaledFrame.View(), all);
        const double scaledPaint = Best(50, [&] { scaled.Render(scaledFrame.View(), all); });
        std::printf("paint at %u %%: %dx%d frame %.3f ms (%.2f times the frame at 100 %%)\n", dpi * 100 / 96, size.cx,
                    size.cy, scaledPaint * 1e3, scaledPaint / paint);
    }
    CPaintManagerUI::Term();

    // 3. Many siblings: built from layout text and laid out at the window's size, then the
    // window closes (not timed).
    double perThousandAt1000 = 0;
    bool met = true;
    for (int count : {1000, 2000, 4000, 8000, 16000}) {
        const std::string xml = SiblingsLayout(count);
        const std::wstring layoutText = Utf8ToWide(xml);
        const int rounds = count <= 4000 ? 10 : 4;
        double build = 1e30, floor = 1e30;
        for (int i = 0; i < rounds; ++i) {
            CPaintManagerUI window;
            COffscreenHostUI windowHost(window, &text);
            window.Init(&windowHost);
            auto t0 = Clock::now();
            CDialogBuilder b;
            if (CControlUI* r = b.Create(layoutText.c_str(), nullptr, nullptr, &window, nullptr))
                window.AttachDialog(r);
            build = std::min(build, Seconds(Clock::now() - t0));
            sink = sink + (window.FindControl(L"s1") != nullptr);
            floor = std::min(floor, Best(1, [&] { sink = sink + ReadAndCreate(xml); }));
        }
        const double perThousand = build * 1e3 / (count / 1000.0);
        if (count == 1000) perThousandAt1000 = perThousand;
        const double growth = perThousand / perThousandAt1000;
        if (count == 16000) {
            met = perThousand <= 20 && growth <= 2;
            RecordAim("build per thousand of 16,000 siblings", perThousand, 20, " ms");
            RecordAim("growth of that rate from 1,000 siblings", growth, 2, "");
        }
        std::printf(
            "siblings: %5d built and laid out in %8.3f ms (%.3f ms per thousand, x%.2f of the 1,000 rate); "
            "read and created %8.3f ms, ratio %.2f\n",
            count, build * 1e3, perThousand, growth, floor * 1e3, build / floor);
    }
    std::printf("siblings: aim <= 20 ms per thousand at 16,000 and at most twice the rate at 1,000: %s\n",
                met ? "met" : "missed");
    return 0;
}
