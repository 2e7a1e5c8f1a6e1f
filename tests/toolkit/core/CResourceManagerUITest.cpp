// The shared skin resources: names reaching the archive, size bounds, the first archive staying,
// loose files, and an instance of its own leaving the process's resources alone.
#include "toolkit/core/CResourceManagerUI.h"
#include "tests/toolkit/core/SkinFixture.h"
#include "tools/skin-kit/ZipWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Replaces the one umlaut by u and narrows all other characters by a plain cast, which is enough
// for the ASCII names used here. It always returns a name, so a lookup that fails with it failed
// in the archive.
std::optional<std::string> UmlautToU(std::wstring_view name)
{
    std::string out;
    for (wchar_t c : name) out.push_back(c == L'\u00FC' ? 'u' : static_cast<char>(c));
    return out;
}

// Matches one exact path and reports everything else as not found.
std::optional<std::vector<uint8_t>> LooseHello(std::wstring_view path)
{
    if (path == L"hello.txt") return Bytes("hello");
    return std::nullopt;
}

}  // namespace

TEST(CResourceManagerUI, NamesAndSizesReachTheArchiveFile)
{
    const std::vector<uint8_t> zip = WriteStoredZip({{"skin/a.txt", Bytes("12345")}, {"u.txt", Bytes("u")}});
    CResourceManagerUI resources;
    ASSERT_TRUE(resources.SetResourceZip(zip.data(), static_cast<unsigned>(zip.size())));
    struct Case {
        std::wstring name;
        // Both bounds are inclusive: the 5 bytes of skin/a.txt pass with 1 to 5 and fail with 6 to
        // 10 and with 1 to 4. The empty and the missing name are given 0 to 10, so the size cannot
        // be what rejects them.
        size_t minSize, maxSize;
        bool converter;
        std::optional<std::string> expected;
    } cases[] = {
        {L"skin/a.txt", 1, 5, false, "12345"},
        {L"skin\\a.txt", 1, 5, false, "12345"},
        {L"SKIN/A.TXT", 1, 5, false, "12345"},
        {L"skin/a.txt", 6, 10, false, std::nullopt},
        {L"skin/a.txt", 1, 4, false, std::nullopt},
        {L"", 0, 10, false, std::nullopt},
        {L"missing.txt", 0, 10, false, std::nullopt},
        {L"\u00FC.txt", 1, 5, false, std::nullopt},  // not ASCII, and nothing converts it
        {L"\u00FC.txt", 1, 5, true, "u"},
        {std::wstring(256, L'a'), 0, 10, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Set anew for each case, because the same instance serves them all and a converter left
        // over would change the next result.
        resources.SetNarrowNameConverter(c.converter ? &UmlautToU : nullptr);
        const std::optional<std::vector<uint8_t>> file = resources.LoadResourceFile(c.name, c.minSize, c.maxSize);
        const std::string name = testing::PrintToString(c.name);
        // Must be an ASSERT: the expected text is dereferenced below whenever a file was found.
        ASSERT_EQ(file.has_value(), c.expected.has_value()) << name;
        if (file) {
            EXPECT_EQ(std::string(file->begin(), file->end()), *c.expected) << name;
        }
    }
}

TEST(CResourceManagerUI, AnInstanceOfItsOwnLeavesTheSharedResourcesAlone)
{
    ScopedSkin skin({{"shared.txt", Bytes("shared")}});
    // The pointer is kept to show at the end that the very same archive object is still in place,
    // not just one with equal content.
    const ZipArchive* shared = CResourceManagerUI::Shared().GetResourceZip();
    ASSERT_NE(shared, nullptr);
    const std::vector<uint8_t> first = WriteStoredZip({{"own.txt", Bytes("first")}});
    const std::vector<uint8_t> second = WriteStoredZip({{"own.txt", Bytes("second")}});
    {
        CResourceManagerUI resources;
        // A new instance starts empty and does not fall back to the shared archive.
        EXPECT_EQ(resources.GetResourceZip(), nullptr);
        EXPECT_EQ(resources.GetInstance(), nullptr);
        resources.SetResourcePath(L"C:\\skin\\");
        EXPECT_EQ(resources.GetResourcePath(), L"C:\\skin\\");
        ASSERT_TRUE(resources.SetResourceZip(first.data(), static_cast<unsigned>(first.size())));
        // The first archive stays until it is released.
        EXPECT_TRUE(resources.SetResourceZip(second.data(), static_cast<unsigned>(second.size())));
        EXPECT_EQ(resources.LoadResourceFile(L"own.txt", 0, 10), Bytes("first"));
        EXPECT_FALSE(resources.LoadResourceFile(L"shared.txt", 0, 10));
        // Releasing the first archive is what lets the next call take effect.
        resources.Term();
        EXPECT_EQ(resources.GetResourceZip(), nullptr);
        ASSERT_TRUE(resources.SetResourceZip(second.data(), static_cast<unsigned>(second.size())));
        EXPECT_EQ(resources.LoadResourceFile(L"own.txt", 0, 10), Bytes("second"));
    }
    // Checked after the inner block, so the destruction of the separate instance is covered too.
    EXPECT_EQ(CResourceManagerUI::Shared().GetResourceZip(), shared);
    EXPECT_EQ(CResourceManagerUI::Shared().LoadResourceFile(L"shared.txt", 0, 10), Bytes("shared"));
    EXPECT_FALSE(CResourceManagerUI::Shared().LoadResourceFile(L"own.txt", 0, 10));
}

TEST(CResourceManagerUI, LooseFilesComeThroughTheReaderOnly)
{
    CResourceManagerUI resources;
    // Without a reader there is no fallback to the disk.
    EXPECT_FALSE(resources.LoadLooseFile(L"hello.txt"));
    resources.SetLooseFileReader(&LooseHello);
    EXPECT_EQ(resources.LoadLooseFile(L"hello.txt"), Bytes("hello"));
    EXPECT_FALSE(resources.LoadLooseFile(L"other.txt"));
    EXPECT_FALSE(resources.LoadLooseFile(L""));
}

TEST(CResourceManagerUI, AnArchiveOpenedInPlaceReadsTheBytesHandedIn)
{
    // Not const, since the test changes a byte in it later, and declared before the resources,
    // which read from this buffer without a copy and so need it to outlive them.
    std::vector<uint8_t> zip = WriteStoredZip({{"a.txt", Bytes("stored")}});
    const std::vector<uint8_t> other = WriteStoredZip({{"a.txt", Bytes("other")}});
    CResourceManagerUI resources;
    const uint8_t junk[] = {1, 2, 3};
    // A failed attempt must leave no archive behind; otherwise the valid one below would be
    // ignored in favour of the first.
    EXPECT_FALSE(resources.OpenResourceZipInPlace(junk, sizeof junk));
    EXPECT_FALSE(resources.OpenResourceZipInPlace(nullptr, 10));
    ASSERT_TRUE(resources.OpenResourceZipInPlace(zip.data(), static_cast<unsigned>(zip.size())));
    EXPECT_EQ(resources.LoadResourceFile(L"a.txt", 0, 10), Bytes("stored"));
    // The first archive stays, copied or not.
    EXPECT_TRUE(resources.SetResourceZip(other.data(), static_cast<unsigned>(other.size())));
    EXPECT_TRUE(resources.OpenResourceZipInPlace(other.data(), static_cast<unsigned>(other.size())));
    EXPECT_EQ(resources.LoadResourceFile(L"a.txt", 0, 10), Bytes("stored"));
    // No copy: what is read is what lies in the buffer now (the stored entry's bytes, changed in place).
    const auto at = std::search(zip.begin(), zip.end(), std::begin("stored"), std::end("stored") - 1);
    // The entry is stored uncompressed, so its text can be found as it is in the archive. The
    // search leaves out the terminating zero of the literal, which the archive does not contain.
    ASSERT_NE(at, zip.end());
    *at = 'S';
    // The same file loaded before the change, so this also shows that every load goes back to the
    // buffer and checks it again.
    EXPECT_FALSE(resources.LoadResourceFile(L"a.txt", 0, 10));  // the CRC no longer matches
    resources.Term();
    EXPECT_EQ(resources.GetResourceZip(), nullptr);
}
