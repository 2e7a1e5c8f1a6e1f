// The product's names and numbers: its registry keys and values, its files and folders, and the
// frame of its windows. What the installation leaves behind and what the uninstaller reads and
// removes must agree letter for letter, so each is spelt here only; tests/base/ProductFactsTest.cpp
// pins the shipped values. Plain C++, so that the host's end-to-end tests can use it too.
#pragma once

#include <cstddef>

namespace product {

// An ASCII text in UTF-16, for the wide calls, made from the very same letters.
template <std::size_t N>
struct WideText {
    wchar_t text[N];
};
template <std::size_t N>
constexpr WideText<N> Widen(const char (&ascii)[N])
{
    WideText<N> wide = {};
    for (std::size_t i = 0; i < N; ++i) wide.text[i] = static_cast<wchar_t>(ascii[i]);
    return wide;
}

// HKCU: the product's own settings, read to decide on the offer and written when it is taken.
inline constexpr char kMainKey[] = "Software\\LumFixora\\Main";
inline constexpr char kPayValue[] = "pay";
inline constexpr char kCouponValue[] = "uninstCoupon";

// HKCU: the installation. "Path" names the installation folder and stays; "Version" goes.
inline constexpr char kInstallKey[] = "Software\\LumFixora\\Install";
inline constexpr WideText<sizeof kInstallKey> kInstallKeyWide = Widen(kInstallKey);
inline constexpr char kInstallPathValue[] = "Path";
inline constexpr WideText<sizeof kInstallPathValue> kInstallPathValueWide = Widen(kInstallPathValue);
inline constexpr char kVersionValue[] = "Version";

// HKLM: the entry of the system's list of installed programs.
inline constexpr char kUninstallEntry[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\LumFixora";

// The product's texts in the registry are read into buffers of this many bytes; a value that
// does not fit reads as none. "Path" alone is read whole: cut short, it would name another folder.
inline constexpr unsigned long kRegistryReadSize = 100;

// The product's program, in its installation folder.
inline constexpr char kProgram[] = "Fixora.exe";
inline constexpr WideText<sizeof kProgram> kProgramWide = Widen(kProgram);

// The shortcut on the user's desktop, and the folder in the user's Start menu.
inline constexpr char kDesktopShortcut[] = "Mendara.lnk";
inline constexpr WideText<sizeof kDesktopShortcut> kDesktopShortcutWide = Widen(kDesktopShortcut);
inline constexpr char kStartMenuFolder[] = "Mendara";
inline constexpr WideText<sizeof kStartMenuFolder> kStartMenuFolderWide = Widen(kStartMenuFolder);

// The product's display name: the title of the main window and of the offer, by which other
// programs find them, and the caption of the program's one message box.
inline constexpr char kWindowTitle[] = "Mendara";
inline constexpr WideText<sizeof kWindowTitle> kWindowTitleWide = Widen(kWindowTitle);

// The frame of the main window and of the offer: WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
// WS_THICKFRAME | WS_MINIMIZEBOX, the overlapped set without maximising (the toolkit drops the
// caption bits when it builds the window), and WS_EX_WINDOWEDGE.
inline constexpr unsigned long kFrameStyle = 0x10CE0000;
inline constexpr unsigned long kFrameExStyle = 0x00000100;

}  // namespace product
