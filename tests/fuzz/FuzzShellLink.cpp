// Fuzz target for the shortcut file's reader: any bytes, read as a file a user put where the
// uninstall looks for the product's shortcuts.
#include "uninstall/ShellLinkFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwctype>

namespace {

bool SameText(const wchar_t* a, const wchar_t* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShellLinkTargets targets;
    if (!ReadShellLinkTargets(data, size, targets)) return 0;
    // What was read came from the file: no text longer than the file itself.
    if (targets.ansiPath.size() > size || targets.widePath.size() > size || targets.ansiExpandable.size() > size ||
        targets.wideExpandable.size() > size)
        std::abort();
    const std::wstring folder = L"C:\\Program Files\\Mendara";
    // Inside the folder, the target is also inside its parent.
    if (LiesInFolder(targets.widePath, folder, SameText) &&
        !LiesInFolder(targets.widePath, L"C:\\Program Files", SameText))
        std::abort();
    return 0;
}
