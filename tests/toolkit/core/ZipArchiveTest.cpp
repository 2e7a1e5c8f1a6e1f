// The skin archive reader against archives of the build's packer, hand-written ones and damaged ones.
#include "toolkit/core/ZipArchive.h"
#include "tools/skin-kit/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds archives in memory, changes their bytes where a test needs damage, and asks the reader
// for entries by name. WriteFixtureZip makes the archive and can report where its parts lie;
// Set16, Set32 and Read patch fields at those places; OpenAndExtract then runs the reader. The
// byte vector stays alive for as long as the ZipArchive opened on it is in use. An empty optional
// stands for a refusal, while an empty vector is a successful read of an empty entry.
Bytes ToBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Only a file that can't be opened gives nullopt; an empty file gives an empty vector, which the
// "empty.txt" row needs for its comparison.
std::optional<Bytes> ReadFile(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    Bytes data;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    return data;
}

// Writes the low byte first, as ZIP fields are stored: 0x7FFFFFFF becomes FF FF FF 7F. It
// overwrites in place, so the archive keeps its length and recorded places stay valid; the caller
// must leave four bytes from the offset.
void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
uint32_t Read(const Bytes& b, size_t at)
{
    // Each byte is widened to uint32_t before its shift; otherwise it would be promoted to int,
    // and a top byte of 0x80 or more would be shifted into the sign bit.
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
// Keeps the low 16 bits of the value and drops the rest, so callers pass at most 0xFFFF.
void Set16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

constexpr size_t kEntry = 0;  // the damaged archives hold one entry

// Writes an archive the way common packers do, with a small extra field in each local header so
// that the data must be placed by the local lengths; withDescriptor zeroes the sizes in the local
// headers and appends a data descriptor, as the build's packer does.
Bytes WriteFixtureZip(const std::vector<ZipEntry>& entries, bool withDescriptor, ZipPlaces* places = nullptr)
{
    ZipWriteOptions options;
    options.dataDescriptor = withDescriptor;
    options.localExtra = {0x04, 0x00, 0xFE, 0xCA};
    // The places are wanted only by tests that patch the archive; others leave the pointer null.
    return WriteZip(entries, options, places);
}

// A failure to open and a failure to extract both come back as nullopt, so the damage tests fix
// that nothing is returned, not which step refuses. With the default minimum of 1 an empty entry
// is refused too.
std::optional<Bytes> OpenAndExtract(const Bytes& archive, const std::string& name, size_t minSize = 1,
                                    size_t maxSize = SIZE_MAX)
{
    const std::optional<ZipArchive> zip = ZipArchive::Open(archive.data(), archive.size());
    if (!zip) return std::nullopt;
    return zip->Extract(name, minSize, maxSize);
}

TEST(ZipArchiveTest, ReadsWhatTheBuildPackerWrites)
{
    // The macro comes from the build and must expand to a string literal naming the folder that
    // holds packed.zip and the unpacked originals under files/.
    const std::string dir = PARSER_FIXTURE_DIR;
    const std::optional<Bytes> archive = ReadFile(dir + "/packed.zip");
    ASSERT_TRUE(archive.has_value());
    const std::optional<ZipArchive> zip = ZipArchive::Open(archive->data(), archive->size());
    ASSERT_TRUE(zip.has_value());

    struct Case {
        const char* request;
        const char* original;  // file the content must equal; null when nothing may come back
        size_t minSize;
    };
    // Requests match without regard to letter case and with either slash, but must give the whole
    // path: "name.txt" doesn't find "sub/name.txt", nor does "couponbk" find "couponbk.png".
    const Case cases[] = {
        {"couponbk.png", "couponbk.png", 1},
        {"COUPONBK.PNG", "couponbk.png", 1},
        {"layout.XML", "Layout.xml", 1},
        {"sub\\name.txt", "sub/name.txt", 1},
        {"sub/NAME.txt", "sub/name.txt", 1},
        {"empty.txt", "empty.txt", 0},
        {"empty.txt", nullptr, 1},
        {"name.txt", nullptr, 1},
        {"couponbk", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const std::optional<Bytes> got = zip->Extract(c.request, c.minSize, SIZE_MAX);
        if (!c.original) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        const std::optional<Bytes> expected = ReadFile(dir + "/files/" + c.original);
        // Checked before the content is compared, so a missing original is reported as such and
        // the empty optional is never dereferenced.
        ASSERT_TRUE(expected.has_value());
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, *expected);
    }
}

// Both size limits are inclusive. The one-byte entry passes a minimum of 1 but not 2, and fails a
// maximum of 0; an entry of exactly 4194304 bytes passes that maximum while one byte more doesn't.
TEST(ZipArchiveTest, FindsTheFirstEntryOfANameWithinTheSizeLimits)
{
    // These two lengths lie on either side of the longest name that can be requested: 255
    // characters are found, 256 are not.
    const std::string longName255(255, 'n');
    const std::string longName256(256, 'm');
    const Bytes big(4194304, 'a');
    const Bytes bigger(4194305, 'b');
    // The order matters: "Dup.txt" must come before "DUP.TXT" so that the request "dup.txt" shows
    // the first one winning, and the test below expects "DUP.TXT" at index 3. The last field
    // chooses deflated or stored data.
    const std::vector<ZipEntry> entries = {
        {"couponbk.png", ToBytes("stored image bytes"), false},
        {"deflated.xml", ToBytes("<Window><Window/><Window/><Window/></Window>"), true},
        {"Dup.txt", ToBytes("first"), true},
        {"DUP.TXT", ToBytes("second"), false},
        {"dir/file.txt", ToBytes("nested"), false},
        {"empty.bin", Bytes(), true},
        {"one.bin", ToBytes("1"), false},
        {"big.xml", big, true},
        {"bigger.xml", bigger, true},
        {longName255, ToBytes("long"), false},
        {longName256, ToBytes("too long"), false},
    };
    struct Case {
        std::string request;
        size_t minSize;
        size_t maxSize;
        // nullopt means the request must be refused; Bytes() means it must succeed with no
        // content.
        std::optional<Bytes> expected;
    };
    const Case cases[] = {
        {"couponbk.png", 1, SIZE_MAX, ToBytes("stored image bytes")},
        {"COUPONBK.PNG", 1, SIZE_MAX, ToBytes("stored image bytes")},
        {"Deflated.Xml", 1, 4194304, ToBytes("<Window><Window/><Window/><Window/></Window>")},
        {"dup.txt", 1, SIZE_MAX, ToBytes("first")},
        {"dir\\file.txt", 1, SIZE_MAX, ToBytes("nested")},
        {"dir\\FILE.TXT", 1, SIZE_MAX, ToBytes("nested")},
        {"file.txt", 1, SIZE_MAX, std::nullopt},
        {"empty.bin", 0, SIZE_MAX, Bytes()},
        {"empty.bin", 1, SIZE_MAX, std::nullopt},
        {"one.bin", 1, 4194304, ToBytes("1")},
        {"one.bin", 2, 4194304, std::nullopt},
        {"one.bin", 0, 0, std::nullopt},
        {"big.xml", 1, 4194304, big},
        {"bigger.xml", 1, 4194304, std::nullopt},
        {"bigger.xml", 1, SIZE_MAX, bigger},
        {longName255, 1, SIZE_MAX, ToBytes("long")},
        {longName256, 1, SIZE_MAX, std::nullopt},
        {"", 0, SIZE_MAX, std::nullopt},
        {"missing.png", 1, SIZE_MAX, std::nullopt},
    };
    // The same requests run against both forms of local header, so a result can't depend on
    // whether the sizes are present there.
    for (bool withDescriptor : {false, true}) {
        const Bytes archive = WriteFixtureZip(entries, withDescriptor);
        const std::optional<ZipArchive> zip = ZipArchive::Open(archive.data(), archive.size());
        ASSERT_TRUE(zip.has_value());
        // The entry with the 256-character name is counted although no request can find it.
        ASSERT_EQ(zip->GetEntryCount(), entries.size());
        // Names are listed as stored; case is ignored only when searching.
        EXPECT_EQ(zip->GetEntryName(3), "DUP.TXT");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.request.substr(0, 40) + " min " + std::to_string(c.minSize) + " descriptor " +
                         std::to_string(withDescriptor));
            const std::optional<Bytes> got = zip->Extract(c.request, c.minSize, c.maxSize);
            // Once both sides are known to agree, a present result also means a present
            // expectation, so both can be dereferenced below.
            ASSERT_EQ(got.has_value(), c.expected.has_value());
            if (got) {
                EXPECT_TRUE(*got == *c.expected);
            }
        }
    }
}

// The archive has no trailing comment, so its end record is the last thing in it and even the
// longest cut loses a byte of that record.
TEST(ZipArchiveTest, GivesNothingForATruncatedArchive)
{
    const std::vector<ZipEntry> entries = {
        {"a.xml", ToBytes("<Window size=\"730,500\"><Font id=\"0\"/></Window>"), true},
        {"b.png", ToBytes("0123456789"), false},
    };
    const Bytes archive = WriteFixtureZip(entries, true);
    // Shows that the whole archive can be read, so the refusals below come from the cut alone.
    ASSERT_TRUE(OpenAndExtract(archive, "a.xml").has_value());
    // Runs from no bytes at all to one byte short of the full length, and asks for a deflated and
    // a stored entry each time.
    for (size_t length = 0; length < archive.size(); ++length) {
        SCOPED_TRACE(length);
        const Bytes cut(archive.begin(), archive.begin() + length);
        // A heap copy of exactly the cut length, so any read past it is caught.
        EXPECT_FALSE(OpenAndExtract(cut, "a.xml").has_value());
        EXPECT_FALSE(OpenAndExtract(cut, "b.png").has_value());
    }
}

// Each row changes one aspect of a fresh one-entry archive. Since the sizes, offsets, checksum and
// method are repeated or can be cross-checked, a single false field must be enough for the reader
// to give nothing.
TEST(ZipArchiveTest, GivesNothingForADamagedEntry)
{
    const Bytes text = ToBytes("<Window><VerticalLayout><Label text=\"abc\"/></VerticalLayout></Window>");
    struct Case {
        const char* what;
        bool deflated;
        // Gets the archive's bytes and the places of its parts; it patches the bytes without
        // changing their number.
        std::function<void(Bytes&, const ZipPlaces&)> damage;
        bool stillReadable;  // the control rows: damage that leaves the entry intact
    };
    const Case cases[] = {
        {"untouched stored", false, [](Bytes&, const ZipPlaces&) {}, true},
        {"untouched deflated", true, [](Bytes&, const ZipPlaces&) {}, true},
        {"local sizes zero (sizes come from the directory)", true,
         [](Bytes& b, const ZipPlaces& l) {
             Set32(b, l.local[kEntry] + 18, 0);
             Set32(b, l.local[kEntry] + 22, 0);
         },
         true},
        {"directory offset one byte late", true,
         [](Bytes& b, const ZipPlaces& l) { Set32(b, l.end + 16, Read(b, l.end + 16) + 1); }, false},
        {"directory offset past the end", true, [](Bytes& b, const ZipPlaces& l) { Set32(b, l.end + 16, 0xFFFFFF00); },
         false},
        {"directory size too large", true,
         [](Bytes& b, const ZipPlaces& l) { Set32(b, l.end + 12, Read(b, l.end + 12) + 1); }, false},
        {"more entries than the directory holds", true, [](Bytes& b, const ZipPlaces& l) { Set16(b, l.end + 10, 2); },
         false},
        {"central signature broken", true, [](Bytes& b, const ZipPlaces& l) { b[l.central[kEntry]] ^= 0xFF; }, false},
        {"central name length past the directory", true,
         [](Bytes& b, const ZipPlaces& l) { Set16(b, l.central[kEntry] + 28, 0xFFFF); }, false},
        {"local header offset wrong", true, [](Bytes& b, const ZipPlaces& l) { Set32(b, l.central[kEntry] + 42, 1); },
         false},
        {"local header offset past the end", true,
         [](Bytes& b, const ZipPlaces& l) { Set32(b, l.central[kEntry] + 42, 0xFFFFFFF0); }, false},
        {"local signature broken", false, [](Bytes& b, const ZipPlaces& l) { b[l.local[kEntry] + 1] ^= 0xFF; }, false},
        {"local extra length past the end", false,
         [](Bytes& b, const ZipPlaces& l) { Set16(b, l.local[kEntry] + 28, 0xFFFF); }, false},
        {"stored: compressed size lies larger", false,
         [](Bytes& b, const ZipPlaces& l) { Set32(b, l.central[kEntry] + 20, Read(b, l.central[kEntry] + 20) + 1); },
         false},
        {"stored: both sizes lie larger", false,
         [](Bytes& b, const ZipPlaces& l) {
             // Equal sizes agree with each other, as a stored entry's must, so comparing the two
             // can't expose the lie. The refusal has to come from a bound: 2147483647 is above
             // both the 4194304 bytes requested at most and the length of the archive.
             Set32(b, l.central[kEntry] + 20, 0x7FFFFFFF);
             Set32(b, l.central[kEntry] + 24, 0x7FFFFFFF);
         },
         false},
        {"stored: uncompressed size lies smaller", false,
         [](Bytes& b, const ZipPlaces& l) { Set32(b, l.central[kEntry] + 24, Read(b, l.central[kEntry] + 24) - 1); },
         false},
        {"deflated: compressed size lies larger", true,
         [](Bytes& b, const ZipPlaces& l) { Set32(b, l.central[kEntry] + 20, Read(b, l.central[kEntry] + 20) + 1); },
         false},
        {"deflated: compressed size lies smaller", true,
         [](Bytes& b, const ZipPlaces& l) { Set32(b, l.central[kEntry] + 20, Read(b, l.central[kEntry] + 20) - 1); },
         false},
        {"deflated: compressed size past the end", true,
         [](Bytes& b, const ZipPlaces& l) { Set32(b, l.central[kEntry] + 20, 0xFFFFFFFF); }, false},
        {"deflated: uncompressed size lies larger", true,
         [](Bytes& b, const ZipPlaces& l) { Set32(b, l.central[kEntry] + 24, Read(b, l.central[kEntry] + 24) + 1); },
         false},
        {"deflated: uncompressed size lies smaller", true,
         [](Bytes& b, const ZipPlaces& l) { Set32(b, l.central[kEntry] + 24, Read(b, l.central[kEntry] + 24) - 1); },
         false},
        {"deflated: uncompressed size 4 GiB", true,
         [](Bytes& b, const ZipPlaces& l) { Set32(b, l.central[kEntry] + 24, 0xFFFFFFFF); }, false},
        {"deflated: data garbled", true,
         [](Bytes& b, const ZipPlaces& l) {
             // XOR with a non-zero value changes each of the eight bytes, whatever the packer
             // wrote there.
             for (size_t i = 0; i < 8; ++i) b[l.data[kEntry] + i] ^= 0x5A;
         },
         false},
        {"stored: CRC wrong", false, [](Bytes& b, const ZipPlaces& l) { b[l.central[kEntry] + 16] ^= 1; }, false},
        {"deflated: CRC wrong", true, [](Bytes& b, const ZipPlaces& l) { b[l.central[kEntry] + 19] ^= 0x80; }, false},
        {"unknown method", true, [](Bytes& b, const ZipPlaces& l) { Set16(b, l.central[kEntry] + 10, 12); }, false},
        {"encrypted", false, [](Bytes& b, const ZipPlaces& l) { Set16(b, l.central[kEntry] + 8, 1); }, false},
        {"end record cut from the end by a comment length", true,
         [](Bytes& b, const ZipPlaces& l) { Set16(b, l.end + 20, 5); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ZipPlaces layout;
        // Built anew for each row so that damage doesn't add up; the writer fills in the places,
        // so this must come before the damage.
        Bytes archive = WriteFixtureZip({{"layout.xml", text, k.deflated}}, true, &layout);
        k.damage(archive, layout);
        const std::optional<Bytes> got = OpenAndExtract(archive, "layout.xml", 1, 4194304);
        // The control rows must return the exact text, which shows that the fixture, the name and
        // the size limits aren't what makes the other rows fail.
        if (k.stillReadable) {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, text);
        } else {
            EXPECT_FALSE(got.has_value());
        }
    }
}

TEST(ZipArchiveTest, FindsTheEndRecordBehindAComment)
{
    Bytes archive = WriteFixtureZip({{"a.txt", ToBytes("with a comment"), true}}, false);
    // Holds the end record's signature, so a search from the back meets this false record first.
    // Its 29 bytes are enough for a 22-byte record, but the letters "nd" fall on the comment
    // length and read as 25710, while only 7 bytes follow. A reader that wants the comment to end
    // with the archive passes it by.
    const std::string comment = "PK\x05\x06 looks like an end record";
    // The last two bytes of an archive without a comment are its comment length. They must be set
    // before the comment is appended, because afterwards size() - 2 points into the comment.
    Set16(archive, archive.size() - 2, uint32_t(comment.size()));
    archive.insert(archive.end(), comment.begin(), comment.end());
    const std::optional<Bytes> got = OpenAndExtract(archive, "A.TXT");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, ToBytes("with a comment"));
}

}  // namespace
