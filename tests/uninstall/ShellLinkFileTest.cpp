// The shortcut file's reader on the host: real files as the shell writes them, the same files cut
// or bent at every part, and the rule for where a target lies.
#include "uninstall/ShellLinkFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cwctype>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Tests the shortcut reader on bytes in memory and the rule for where a target lies. Written lays
// out a shortcut from a Layout, Product gives the sound layout the tests start from, and each test
// changes one part of it before calling ReadShellLinkTargets. The bytes written by the system are
// tested beside them, so that reader and builder cannot merely agree with each other. HostSameText
// is the caseless comparison handed to LiesInFolder, and it depends on the locale that SetUp
// chooses.
bool HostSameText(const wchar_t* a, const wchar_t* b, size_t length)
{
    // Looks at exactly `length` characters and at no terminator, so both texts must be at least
    // that long.
    for (size_t i = 0; i < length; ++i)
        if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
    return true;
}

// What the system's own shell-link object wrote under Wine for a link to
// "C:\windows\notepad.exe" with the working folder "C:\windows": an item list, link information
// with the ANSI path, the working folder in UTF-16, no extra block.
const Bytes kWrittenBySystem = {
    0x4c, 0x00, 0x00, 0x00, 0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x46, 0x93, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xb3, 0x00, 0x14, 0x00, 0x1f, 0x00, 0xe0, 0x4f, 0xd0, 0x20, 0xea, 0x3a, 0x69, 0x10, 0xa2, 0xd8, 0x08, 0x00, 0x2b,
    0x30, 0x30, 0x9d, 0x19, 0x00, 0x23, 0x43, 0x3a, 0x5c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3c, 0x00, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x23, 0x5e,
    0x29, 0x2d, 0x10, 0x00, 0x77, 0x69, 0x6e, 0x64, 0x6f, 0x77, 0x73, 0x00, 0x26, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x23, 0x5e, 0x29, 0x2d, 0x23, 0x5e, 0x29, 0x2d, 0x00, 0x00, 0x00, 0x00, 0x77, 0x00, 0x69, 0x00, 0x6e, 0x00,
    0x64, 0x00, 0x6f, 0x00, 0x77, 0x00, 0x73, 0x00, 0x00, 0x00, 0x16, 0x00, 0x48, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6e, 0x6f, 0x74, 0x65, 0x70, 0x61, 0x64, 0x2e, 0x65, 0x78, 0x65, 0x00,
    0x2e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x6e, 0x00, 0x6f, 0x00, 0x74, 0x00, 0x65, 0x00, 0x70, 0x00, 0x61, 0x00, 0x64, 0x00, 0x2e, 0x00, 0x65, 0x00,
    0x78, 0x00, 0x65, 0x00, 0x00, 0x00, 0x1a, 0x00, 0x00, 0x00, 0x45, 0x00, 0x00, 0x00, 0x1c, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x1c, 0x00, 0x00, 0x00, 0x2d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00,
    0x11, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x43, 0x10, 0x00, 0x00, 0x00, 0x00, 0x43, 0x3a,
    0x5c, 0x77, 0x69, 0x6e, 0x64, 0x6f, 0x77, 0x73, 0x5c, 0x6e, 0x6f, 0x74, 0x65, 0x70, 0x61, 0x64, 0x2e, 0x65, 0x78,
    0x65, 0x00, 0x00, 0x0b, 0x00, 0x43, 0x00, 0x3a, 0x00, 0x5c, 0x00, 0x77, 0x00, 0x69, 0x00, 0x6e, 0x00, 0x64, 0x00,
    0x6f, 0x00, 0x77, 0x00, 0x73, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Low byte first, as the format stores numbers: 0x1234 becomes 34 12. Bits above the lowest
// sixteen are dropped.
void U16(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>(value >> 8 & 0xFF));
}
// Low half first, so the four bytes run from lowest to highest: 0x314 becomes 14 03 00 00.
void U32(Bytes& out, uint32_t value)
{
    U16(out, value & 0xFFFF);
    U16(out, value >> 16);
}
void Ansi(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}
// Each character becomes one UTF-16 unit, so the texts must stay within U+FFFF; surrogate pairs
// are not made.
void Wide(Bytes& out, const std::wstring& text)
{
    for (wchar_t c : text) U16(out, static_cast<uint32_t>(c));
    U16(out, 0);
}

// A shortcut laid out as the format has it, with the parts asked for.
struct Layout {
    uint32_t flags = 0x2 | 0x80;  // link information, UTF-16 texts
    std::string ansiBase;
    std::string ansiSuffix;
    std::wstring wideBase;  // with a link information header of 0x24 when given
    std::wstring wideSuffix;
    // 0x1 announces a path on a local volume, 0x2 one on a network share; the offsets of a part
    // not announced are written as 0.
    uint32_t infoFlags = 0x1;
    std::wstring workingFolder;  // a text of the string part when given
    std::string ansiExpandable;  // an extra block when given
    std::wstring wideExpandable;
};

// Writes the parts in the order the format demands: header, link information, working folder,
// extra block, closing zero. The flags for the working folder and the extra block follow from the
// texts given, so they cannot contradict the content; the other bits are taken from the layout as
// they are, which lets a test set one on purpose.
Bytes Written(const Layout& layout)
{
    Bytes file;
    U32(file, 0x4C);
    const unsigned char linkClass[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    file.insert(file.end(), linkClass, linkClass + 16);
    uint32_t flags = layout.flags;
    if (!layout.workingFolder.empty()) flags |= 0x10;
    if (!layout.ansiExpandable.empty()) flags |= 0x200;
    U32(file, flags);
    // Size, class and flags fill 4 + 16 + 4 = 24 bytes; the rest of the 76-byte header stays zero.
    file.resize(0x4C, 0);
    if (flags & 0x2) {
        const bool wide = !layout.wideBase.empty();
        // Seven fields of four bytes make 0x1C; the two offsets of the UTF-16 texts make it nine
        // fields, 0x24.
        const uint32_t header = wide ? 0x24 : 0x1C;
        // Collected apart from the file, because the offsets that stand in front of these bytes
        // are known only once the bytes are laid out.
        Bytes strings;
        const uint32_t volume = header;
        Bytes volumeId;
        // 0x11 is the block's whole size: four fields of four bytes and the single zero of an
        // empty label, which begins at 0x10.
        U32(volumeId, 0x11);
        U32(volumeId, 3);
        U32(volumeId, 0x1234);
        U32(volumeId, 0x10);
        volumeId.push_back(0);
        strings = volumeId;
        // Offsets count from the start of the link information and not of the file, so the
        // header's size is added to the position among the strings. Without UTF-16 texts the path
        // lies at 28 + 17 = 45.
        const uint32_t base = header + static_cast<uint32_t>(strings.size());
        Ansi(strings, layout.ansiBase);
        const uint32_t network = header + static_cast<uint32_t>(strings.size());
        if (layout.infoFlags & 0x2) {
            Bytes share;
            U32(share, 0x14 + 14);
            U32(share, 0);
            U32(share, 0x14);
            U32(share, 0);
            U32(share, 0);
            Ansi(share, "\\\\srv\\share");
            strings.insert(strings.end(), share.begin(), share.end());
        }
        const uint32_t suffix = header + static_cast<uint32_t>(strings.size());
        Ansi(strings, layout.ansiSuffix);
        // For the product's layout the ANSI path begins at 36 + 17 = 53, its suffix at 53 + 36 =
        // 89 and the UTF-16 path at 90. Without UTF-16 texts this offset is worked out but never
        // written.
        const uint32_t wideBase = header + static_cast<uint32_t>(strings.size());
        if (wide) Wide(strings, layout.wideBase);
        const uint32_t wideSuffix = header + static_cast<uint32_t>(strings.size());
        if (wide) Wide(strings, layout.wideSuffix);
        // The size covers the header with this field itself, and the strings: 164 bytes for the
        // product's layout.
        U32(file, header + static_cast<uint32_t>(strings.size()));
        U32(file, header);
        U32(file, layout.infoFlags);
        U32(file, layout.infoFlags & 0x1 ? volume : 0);
        U32(file, layout.infoFlags & 0x1 ? base : 0);
        U32(file, layout.infoFlags & 0x2 ? network : 0);
        U32(file, suffix);
        if (wide) {
            U32(file, wideBase);
            U32(file, wideSuffix);
        }
        file.insert(file.end(), strings.begin(), strings.end());
    }
    if (!layout.workingFolder.empty()) {
        // This text is counted, not terminated: the length in characters comes first and no zero
        // follows. The product's working folder gives 24 and then 48 bytes.
        U16(file, static_cast<uint32_t>(layout.workingFolder.size()));
        for (wchar_t c : layout.workingFolder) U16(file, static_cast<uint32_t>(c));
    }
    if (!layout.ansiExpandable.empty()) {
        // The block has a fixed size: 8 bytes for size and signature, 260 for the ANSI text and
        // 520 for 260 UTF-16 units make 788, or 0x314.
        U32(file, 0x314);
        U32(file, 0xA0000001);
        // The zeros behind a text are its terminator, so a text must stay below 260 characters;
        // the copying below does not check this.
        Bytes ansi(260, 0), wide(520, 0);
        std::copy(layout.ansiExpandable.begin(), layout.ansiExpandable.end(), ansi.begin());
        for (size_t i = 0; i < layout.wideExpandable.size(); ++i) {
            wide[2 * i] = static_cast<unsigned char>(layout.wideExpandable[i] & 0xFF);
            wide[2 * i + 1] = static_cast<unsigned char>(layout.wideExpandable[i] >> 8 & 0xFF);
        }
        file.insert(file.end(), ansi.begin(), ansi.end());
        file.insert(file.end(), wide.begin(), wide.end());
    }
    // A block size of zero ends the extra blocks, and it is written even when there are none.
    U32(file, 0);
    return file;
}

// The suffixes stay empty, so each base is the whole path; the ANSI and the UTF-16 form name the
// same file.
Layout Product()
{
    Layout layout;
    layout.ansiBase = "C:\\Program Files\\Mendara\\Fixora.exe";
    layout.wideBase = L"C:\\Program Files\\Mendara\\Fixora.exe";
    layout.workingFolder = L"C:\\Program Files\\Mendara";
    return layout;
}

class ShellLinkFile : public ::testing::Test {
protected:
    // towupper follows LC_CTYPE, and a program starts in the "C" locale, where letters beyond
    // ASCII need not have a case. On a host without C.UTF-8 the tests fail here and not in some
    // comparison.
    void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
};

}  // namespace

TEST_F(ShellLinkFile, ReadsTheTargetsOfRealShortcuts)
{
    // The path is cut in two in both forms, so the reader has to join base and suffix to give the
    // product's path.
    Layout split = Product();
    split.ansiBase = "C:\\Program Files\\";
    split.ansiSuffix = "Mendara\\Fixora.exe";
    split.wideBase = L"C:\\Program Files\\";
    split.wideSuffix = L"Mendara\\Fixora.exe";
    Layout narrow = Product();
    // With no UTF-16 base the shorter header is written, and the reader must not look for the two
    // missing offsets.
    narrow.wideBase.clear();
    Layout expandable = Product();
    expandable.ansiExpandable = "%ProgramFiles%\\Mendara\\Fixora.exe";
    expandable.wideExpandable = L"%ProgramFiles%\\Mendara\\Fixora.exe";
    Layout remote = Product();
    remote.infoFlags = 0x2;
    remote.wideBase.clear();
    Layout noInfo = Product();
    // The link information is still in the file, but 0x100 says to disregard it: the reader has to
    // step over it and report no path.
    noInfo.flags |= 0x100;
    Layout chinese = Product();
    // The ANSI form is left as it was, so the two forms differ and each must arrive in its own
    // field.
    chinese.wideBase = L"C:\\\u7a0b\u5e8f\\Mendara\\Fixora.exe";
    struct Case {
        const char* what;
        Bytes file;
        std::wstring wide;
        std::string ansi;
        std::wstring wideExpandable;
        std::string ansiExpandable;
        bool remote;
    } cases[] = {
        {"written by the system", kWrittenBySystem, L"", "C:\\windows\\notepad.exe", L"", "", false},
        {"the product's, both forms", Written(Product()), Product().wideBase, Product().ansiBase, L"", "", false},
        {"a base and a suffix", Written(split), Product().wideBase, Product().ansiBase, L"", "", false},
        {"the ANSI form only", Written(narrow), L"", Product().ansiBase, L"", "", false},
        {"with environment variables", Written(expandable), Product().wideBase, Product().ansiBase,
         expandable.wideExpandable, expandable.ansiExpandable, false},
        {"on a share", Written(remote), L"", "", L"", "", true},
        {"link information to be ignored", Written(noInfo), L"", "", L"", "", false},
        {"letters beyond ASCII", Written(chinese), chinese.wideBase, Product().ansiBase, L"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellLinkTargets targets;
        // Success means the file is well formed, not that it names a path: the shortcut on a share
        // and the one with ignored link information both read well and give empty texts.
        ASSERT_TRUE(ReadShellLinkTargets(c.file.data(), c.file.size(), targets));
        EXPECT_TRUE(targets.widePath == c.wide);
        EXPECT_EQ(targets.ansiPath, c.ansi);
        EXPECT_TRUE(targets.wideExpandable == c.wideExpandable);
        EXPECT_EQ(targets.ansiExpandable, c.ansiExpandable);
        EXPECT_EQ(targets.remote, c.remote);
    }
}

TEST_F(ShellLinkFile, RefusesEveryFileCutShort)
{
    Layout expandable = Product();
    expandable.ansiExpandable = "%ProgramFiles%\\Mendara\\Fixora.exe";
    for (const Bytes& file : {kWrittenBySystem, Written(Product()), Written(expandable)}) {
        // Every length from nothing to one byte short is tried. The last of them cuts into the
        // closing zero field, so even a file with all its texts complete is refused.
        for (size_t size = 0; size < file.size(); ++size) {
            // A copy of its own, so a read past the cut leaves the buffer instead of finding the
            // rest of the file.
            const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
            ShellLinkTargets targets;
            EXPECT_FALSE(ReadShellLinkTargets(cut.data(), cut.size(), targets)) << size << " of " << file.size();
        }
    }
}

TEST_F(ShellLinkFile, RefusesMalformedParts)
{
    const Bytes product = Written(Product());
    // Offsets in the product's file: the link information follows the header.
    const size_t info = 0x4C;
    // Overwrites four bytes, lowest first, in a copy of the product's file. Counted from `info`
    // the fields are the size at 0, the header size at 4, the path at 16, the suffix at 24 and the
    // UTF-16 path at 28.
    const auto bent = [&](size_t at, uint32_t value) {
        Bytes file = product;
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(value >> (8 * i) & 0xFF);
        return file;
    };
    Layout expandable = Product();
    expandable.ansiExpandable = "%ProgramFiles%\\Mendara\\Fixora.exe";
    Bytes expandableFile = Written(expandable);
    // Counted from the end: the closing zero takes 4 bytes and the block 0x314 before it.
    const size_t block = expandableFile.size() - 4 - 0x314;
    Bytes wrongBlockSize = expandableFile;
    // Changes the low byte only, so the size says 0x310, four bytes less than the block has.
    wrongBlockSize[block] = 0x10;
    Bytes unterminatedExpandable = expandableFile;
    // The ANSI text begins 8 bytes into the block, behind size and signature. Filling all 260
    // bytes leaves no terminator, and the reader must not go on searching in the UTF-16 half.
    for (size_t i = 0; i < 260; ++i) unterminatedExpandable[block + 8 + i] = 'x';
    Bytes expandableWithoutBlock = product;
    // The flags begin at byte 4 + 16 = 20, so their second byte is 21, where 0x02 stands for
    // 0x200. The file ends without the block this bit promises.
    expandableWithoutBlock[21] |= 0x02;  // HasExpString, 0x200
    Bytes itemListTooLong = product;
    // Bit 0x1 announces an item list before the link information. None was written, so the bytes
    // there get read as something they are not.
    itemListTooLong[20] |= 0x01;
    Bytes unterminatedPath = product;
    const std::string ansi = Product().ansiBase;
    // Finds the ANSI path only, as the UTF-16 form has a zero byte after each letter.
    const size_t pathAt = std::search(product.begin(), product.end(), ansi.begin(), ansi.end()) - product.begin();
    unterminatedPath.erase(unterminatedPath.begin() + static_cast<std::ptrdiff_t>(pathAt + ansi.size()));
    const std::string text = "shortcut\n";
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"plain text", Bytes(text.begin(), text.end())},
        {"another header size", bent(0, 0x4D)},
        {"another class", bent(4, 0x00021402)},
        {"link information longer than the file", bent(info, 0x10000)},
        {"link information shorter than its header", bent(info, 8)},
        {"a header longer than the link information", bent(info + 4, 0x1000)},
        {"a path outside the link information", bent(info + 16, 0x1000)},
        {"a suffix outside the link information", bent(info + 24, 0x1000)},
        {"a UTF-16 path outside the link information", bent(info + 28, 0x1000)},
        {"a path without its end", unterminatedPath},
        {"an item list the file cannot hold", itemListTooLong},
        {"an extra block of the wrong size", wrongBlockSize},
        {"an ANSI target that fills its block", unterminatedExpandable},
        {"environment variables said but none given", expandableWithoutBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellLinkTargets targets;
        // Only the refusal is checked, not what a refused reading leaves in `targets`.
        EXPECT_FALSE(ReadShellLinkTargets(c.file.data(), c.file.size(), targets));
    }
}

TEST_F(ShellLinkFile, ATargetLiesInAFolderOnlyBelowIt)
{
    const std::wstring folder = L"C:\\Program Files\\Mendara";
    struct Case {
        const char* what;
        std::wstring target;
        std::wstring folder;
        bool inside;
    } cases[] = {
        {"the product's program", L"C:\\Program Files\\Mendara\\Fixora.exe", folder, true},
        {"deeper down", L"C:\\Program Files\\Mendara\\bin\\tool.exe", folder, true},
        {"in another case", L"c:\\PROGRAM FILES\\mendara\\FIXORA.EXE", folder, true},
        {"with slashes", L"C:/Program Files/Mendara/Fixora.exe", folder, true},
        {"the folder given with its backslash", L"C:\\Program Files\\Mendara\\Fixora.exe", folder + L"\\", true},
        {"the folder itself", folder, folder, false},
        {"a folder whose name starts alike", L"C:\\Program Files\\Mendara2\\Fixora.exe", folder, false},
        {"another vendor's file", L"C:\\Program Files\\OtherVendor\\license.dat", folder, false},
        {"out again through ..", L"C:\\Program Files\\Mendara\\..\\OtherVendor\\license.dat", folder, false},
        {"the system folder", L"C:\\windows\\system32\\kernel32.dll", folder, false},
        {"a share", L"\\\\srv\\share\\Mendara\\Fixora.exe", L"\\\\srv\\share\\Mendara", false},
        {"a verbatim path", L"\\\\?\\C:\\Program Files\\Mendara\\Fixora.exe", folder, false},
        {"a relative path", L"Mendara\\Fixora.exe", folder, false},
        {"a drive-relative path", L"C:Mendara\\Fixora.exe", folder, false},
        {"nothing", L"", folder, false},
        {"no folder", L"C:\\Program Files\\Mendara\\Fixora.exe", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target must lie below the folder at a whole name: Mendara2 begins with the folder's
        // text but goes on with a 2 instead of a separator. A path with ".." is refused even
        // though its text begins with the folder. Only a full path on a drive counts, so a target
        // on a share is outside even when the folder is on that share, and an empty folder holds
        // nothing.
        EXPECT_EQ(LiesInFolder(c.target, c.folder, HostSameText), c.inside);
    }
}
