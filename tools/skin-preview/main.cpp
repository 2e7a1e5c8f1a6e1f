// skin-preview: lays a layout of a skin (folder or archive) out at its window size, paints it
// into a PNG and lists every control with its rectangle (in pixels at the scale) and visibility.
//
//   skin-preview SKIN LAYOUT OUT.png [--scale PERCENT] [--show NAME] [--hide NAME] [--state NAME=hot|pushed]
// --scale draws at a display scale (150, 200), as on a screen of that many DPI times 96 / 100.
#include "toolkit/core/COffscreenHostUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "base/TextCodec.h"
#include "tools/skin-kit/FileBytes.h"
#include "toolkit/core/PaneAssembly.h"
#include "windows/MainFramePanes.h"
#include "tools/skin-kit/ZipWriter.h"
#include "tools/skin-preview/TrueTypeTextRasterizer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace {

// Goes from a skin to a picture in one run: the archive bytes are given to the paint manager, the
// layout is built on an offscreen host, the requested actions are applied, and the frame is
// rendered, written as a PNG and followed by the control tree on standard output. All options are
// parsed before any of that work, so --scale counts wherever it stands, while control names and
// states are checked only when their action is applied. The exit code is 0 on success, 1 when a
// step fails and 2 for wrong usage.
const char kFontPath[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The files of a folder as an archive of stored entries, so a folder reads like the package.
std::vector<uint8_t> PackFolder(const std::string& folder)
{
    ZipFiles files;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return {};
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        std::string path = folder + "/" + name;
        struct stat st;
        // Keeps regular files only, which also drops "." and ".." and any sub-folder, so just the
        // top level is packed. stat follows links, so a link to a file is packed under the link's
        // name.
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::vector<uint8_t> data;
        // A file that cannot be read is left out without a message, and the others are still
        // packed.
        if (!ReadFileBytes(path, data)) continue;
        files.emplace_back(name, std::move(data));
    }
    closedir(dir);
    return WriteStoredZip(files);
}

DisplayScale g_scale;

// Prints a parent before its children, in item order, indented two spaces per level. Positions are
// kept in layout units and converted here, so the rectangles match the pixels of the PNG.
void List(CControlUI* control, int depth)
{
    const Rect r = g_scale.ToDevice(control->GetPos());
    std::printf("%*s%s \"%s\" (%d,%d)-(%d,%d) %s\n", depth * 2, "", WideToUtf8(control->GetClass()).c_str(),
                WideToUtf8(control->GetName()).c_str(), r.left, r.top, r.right, r.bottom,
                control->IsVisible() ? "visible" : "hidden");
    if (CContainerUI* c = control->AsContainer())
        for (int i = 0; i < c->GetCount(); ++i) List(c->GetItemAt(i), depth + 1);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: skin-preview SKIN-FOLDER|ARCHIVE LAYOUT.xml OUT.png [--scale PERCENT] [--show NAME] "
                 "[--hide NAME] [--state NAME=hot|pushed]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return Usage();
    std::string skin = argv[1];
    std::wstring layout = Utf8ToWide(argv[2]);
    std::string outPath = argv[3];
    std::vector<std::pair<std::string, std::string>> actions;  // in the order given
    for (int i = 4; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--scale" && i + 1 < argc) {
            const int percent = std::atoi(argv[++i]);
            if (percent < 25 || percent > 800) return Usage();
            g_scale = DisplayScale(static_cast<unsigned>(DisplayScale::kBaseDpi * percent / 100));
        } else if ((opt == "--show" || opt == "--hide" || opt == "--state") && i + 1 < argc) {
            actions.emplace_back(opt, argv[++i]);
        } else {
            return Usage();
        }
    }

    // 1. The skin: an archive file, or a folder packed like one.
    std::vector<uint8_t> archive;
    struct stat st;
    if (stat(skin.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        archive = PackFolder(skin);
    else
        ReadFileBytes(skin, archive);
    if (!CPaintManagerUI::SetResourceZip(archive.data(), static_cast<unsigned>(archive.size()))) {
        std::fprintf(stderr, "skin-preview: %s is not a skin archive or folder\n", skin.c_str());
        return 1;
    }

    // 2. The window and its layout, with the panes filled in.
    TrueTypeTextRasterizer text;
    if (!text.LoadFont(kFontPath)) std::fprintf(stderr, "skin-preview: no font at %s, outlining text\n", kFontPath);
    CPaintManagerUI manager;
    COffscreenHostUI host(manager, &text);
    manager.Init(&host);
    manager.SetScale(g_scale);
    PaneAssembly panes(MainFramePanes());
    std::string error;
    CControlUI* root = BuildWithPanes(manager, layout.c_str(), panes, &error);
    if (root == nullptr) {
        std::fprintf(stderr, "skin-preview: the layout cannot be built: %s\n", error.c_str());
        return 1;
    }
    for (const auto& empty : panes.GetEmptyPanes())
        std::fprintf(stderr, "skin-preview: pane %s stays empty\n", WideToUtf8(empty.first + L".xml").c_str());

    // 3. Visibility and pointer states.
    for (const auto& action : actions) {
        std::string name = action.second;
        std::string state;
        if (action.first == "--state") {
            size_t eq = name.find('=');
            if (eq == std::string::npos) return Usage();
            state = name.substr(eq + 1);
            name.resize(eq);
        }
        CControlUI* control = manager.FindControl(Utf8ToWide(name).c_str());
        if (control == nullptr) {
            std::fprintf(stderr, "skin-preview: no control named %s\n", name.c_str());
            return 1;
        }
        if (action.first == "--show")
            control->SetVisible(true);
        else if (action.first == "--hide")
            control->SetVisible(false);
        else {
            const Rect& r = control->GetPos();
            // Input comes in device pixels.
            const Point centre{g_scale.ToDevice((r.left + r.right) / 2), g_scale.ToDevice((r.top + r.bottom) / 2)};
            manager.OnMouseMove(centre);
            if (state == "pushed")
                manager.OnLButtonDown(centre);
            else if (state != "hot")
                return Usage();
        }
    }

    // 4. Paint, and write straight RGBA.
    Size size = manager.GetDeviceClientSize();
    if (size.cx <= 0 || size.cy <= 0) {
        std::fprintf(stderr, "skin-preview: the layout gives no window size\n");
        return 1;
    }
    if (!CheckedPixelCount(size.cx, size.cy)) {
        std::fprintf(stderr, "skin-preview: the window size %dx%d is too large to render\n", size.cx, size.cy);
        return 1;
    }
    PixelBuffer buffer(size.cx, size.cy);
    manager.Render(buffer.View(), {0, 0, size.cx, size.cy});
    std::vector<uint8_t> rgba(static_cast<size_t>(size.cx) * size.cy * 4);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            uint32_t px = buffer.At(x, y);
            uint32_t a = manager.IsLayered() ? px >> 24 : 255;
            uint8_t* o = &rgba[(static_cast<size_t>(y) * size.cx + x) * 4];
            auto straight = [a](uint32_t c) {
                return uint8_t(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            o[0] = straight((px >> 16) & 0xFF);
            o[1] = straight((px >> 8) & 0xFF);
            o[2] = straight(px & 0xFF);
            o[3] = uint8_t(a);
        }
    if (!stbi_write_png(outPath.c_str(), size.cx, size.cy, 4, rgba.data(), size.cx * 4)) {
        std::fprintf(stderr, "skin-preview: cannot write %s\n", outPath.c_str());
        return 1;
    }
    List(root, 0);
    CPaintManagerUI::Term();
    return 0;
}
