// The shipping build as the vendor makes it with scripts/release: the same bytes from two clones of
// one commit, the vendor's server, no symbols or build folders, and an Authenticode signature that
// verifies and leaves a program that still runs.
#include "tests/support/Harness.h"
#include "base/ProductFacts.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A release build takes about half a minute with four jobs; a slow machine gets more time.
constexpr std::chrono::seconds kBuildTimeout = std::chrono::seconds(1200);

// Text without a newline comes back whole, because find then gives npos and substr takes
// everything; empty text stays empty.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The last non-empty line of a command's output: scripts/release ends with "SHA-256  path".
std::string LastLine(const std::string& text)
{
    // The trailing newlines go first, or rfind would stop at the last of them and the result would
    // be empty. "a\nb\n" becomes "a\nb" and gives "b".
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    // With no newline left, rfind gives npos, and npos + 1 wraps to 0, so a single line is
    // returned whole.
    return trimmed.substr(trimmed.rfind('\n') + 1);
}

std::string Sha256Of(const std::string& path)
{
    // sha256sum prints 64 hex digits, two spaces and the path; the cut at 64 keeps the digest
    // alone.
    return FirstLine(e2e::Run({"sha256sum", path}).output).substr(0, 64);
}

// A fresh folder under the system's temporary folder, removed again by its owner.
class TempFolder {
public:
    explicit TempFolder(const char* stem)
    {
        // mkdtemp writes the chosen name over the six X's, so it needs this writable copy. m_path
        // is set only when the folder was made; an empty Path() is how a caller learns of the
        // failure.
        std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~TempFolder()
    {
        if (!m_path.empty()) e2e::Run({"rm", "-rf", m_path});
    }
    // A copy would be a second owner, and the first of the two to go would delete the folder under
    // the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// scripts/release of the tree at `root` into `out`, with its messages (standard error included).
// The caller's signing settings never leak in; `settings` are NAME=VALUE pairs for this run.
CommandResult Release(const std::string& root, const std::string& out, const std::vector<std::string>& settings = {})
{
    // env drops the four inherited variables first and then applies the NAME=VALUE pairs, so a
    // setting given here survives. The pairs have to stand before "bash": env takes the first
    // operand without "=" as the command.
    std::vector<std::string> argv = {"env",       "-u", "SIGN_CERT",         "-u", "SIGN_KEY", "-u",
                                     "SIGN_PASS", "-u", "SIGN_TIMESTAMP_URL"};
    argv.insert(argv.end(), settings.begin(), settings.end());
    // After bash -c and its script, the next arguments become $0 and $1, here `root` and `out`, so
    // paths with spaces need no quoting of their own. exec puts the script in the shell's place,
    // which makes its exit code the one Run reports. JOBS comes from the caller's environment, or
    // is 4.
    argv.insert(argv.end(), {"bash", "-c", "JOBS=${JOBS:-4} exec \"$0/scripts/release\" \"$1\" 2>&1", root, out});
    return e2e::Run(argv, kBuildTimeout);
}

bool Contains(const std::string& haystack, const std::string& needle)
{
    // The search goes by length and not by NUL, so it also works on a whole program image read
    // into a string.
    return haystack.find(needle) != std::string::npos;
}

// The time stamp of a PE file's COFF header.
uint32_t PeTimeStamp(const std::string& image)
{
    // The DOS header is 0x40 bytes long and keeps the PE header's offset in its last four, at
    // 0x3C. A shorter image gives 0xFFFFFFFF, which can't pass for the zero stamp the test
    // expects.
    if (image.size() < 0x40) return 0xFFFFFFFF;
    uint32_t header = 0;
    std::memcpy(&header, image.data() + 0x3C, 4);
    uint32_t stamp = 0xFFFFFFFF;
    // Four bytes of "PE" signature, two of machine and two of section count come before the stamp.
    // With the header at 0x80 the stamp lies at 0x88 to 0x8B, so the image must hold at least 0x8C
    // bytes.
    if (header + 12 <= image.size()) std::memcpy(&stamp, image.data() + header + 8, 4);
    return stamp;
}

// Two clones of the commit in different folders, one with other file times, another time zone
// and another umask, each built by its own scripts/release, one after the other.
class ReleaseBuild : public ::testing::Test {
protected:
    struct Clone {
        std::string root;
        CommandResult release;
        std::string exe;
    };

    // googletest calls this once before the first test of the suite, so the two slow builds are
    // shared, and the tests only read them. A failed build isn't noticed here; its exit code is
    // kept in the Clone for a test to check.
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder("mendara-release");
        // The commit must be known before MakeClone, which checks it out. Changes not yet
        // committed in the source tree are therefore not part of these builds.
        s_commit = FirstLine(e2e::Run({"git", "-C", SourceRoot(), "rev-parse", "HEAD"}).output);
        s_first = MakeClone(s_folder->Path() + "/clone", "022", nullptr, {"TZ=UTC"});
        // In the POSIX form of TZ the sign counts westwards, so CST-8 is eight hours ahead of UTC.
        // The folder's depth and name length differ as well, which would show if a path got into
        // the program.
        s_second = MakeClone(s_folder->Path() + "/elsewhere/second-clone", "027", "2001-02-03 04:05:06", {"TZ=CST-8"});
    }
    static void TearDownTestSuite()
    {
        // The destructor removes both clones together with their build output.
        delete s_folder;
        s_folder = nullptr;
    }

    // Checks the commit out under `umask`, gives every file `fileTime` (null: the checkout's) and
    // builds with the NAME=VALUE `settings`.
    static Clone MakeClone(const std::string& root, const char* umask, const char* fileTime,
                           std::vector<std::string> settings)
    {
        Clone clone;
        clone.root = root;
        clone.exe = root + "/build/release/uninst.exe";
        // Nothing is checked out yet, so that the files are first written by the next command,
        // under the wanted umask. That umask holds only in the shell that sets it, which is why
        // the checkout runs in the same one.
        e2e::Run({"git", "clone", "-q", "--no-checkout", SourceRoot(), root});
        e2e::Run({"bash", "-c", "umask \"$2\" && git -C \"$0\" checkout -q --detach \"$1\"", root, s_commit, umask});
        // The prune keeps the .git folder's times as they are, and -h dates a symbolic link itself
        // instead of the file it points to.
        if (fileTime != nullptr)
            e2e::Run({"bash", "-c", "find \"$0\" -path \"$0/.git\" -prune -o -exec touch -h -d \"$1\" {} +", root,
                      fileTime});
        // Each clone builds below its own root, so the second build can't pick up objects of the
        // first.
        settings.push_back("BUILD_ROOT=" + root + "/build");
        clone.release = Release(root, root + "/build/release", settings);
        return clone;
    }

    // These are static because googletest makes a new fixture object for each test, while the
    // builds have to outlast them all.
    static TempFolder* s_folder;
    static std::string s_commit;
    static Clone s_first;
    static Clone s_second;
};

TempFolder* ReleaseBuild::s_folder = nullptr;
std::string ReleaseBuild::s_commit;
ReleaseBuild::Clone ReleaseBuild::s_first;
ReleaseBuild::Clone ReleaseBuild::s_second;

TEST_F(ReleaseBuild, TwoClonesOfOneCommitGiveTheSameBytes)
{
    // A SHA-1 commit name has 40 hex digits; anything else means that git gave no commit.
    ASSERT_EQ(s_commit.size(), 40u) << "the sources are no git checkout";
    for (const Clone* clone : {&s_first, &s_second}) {
        SCOPED_TRACE(clone->root);
        ASSERT_EQ(clone->release.exitCode, 0) << clone->release.output;
        EXPECT_TRUE(Contains(clone->release.output, "building commit " + s_commit));
        EXPECT_TRUE(Contains(clone->release.output, "unsigned: set SIGN_CERT and SIGN_KEY"));
        // The last line is the file's SHA-256 in sha256sum's format.
        EXPECT_EQ(LastLine(clone->release.output), Sha256Of(clone->exe) + "  " + clone->exe);
    }
    const std::string first = ReadFile(s_first.exe);
    const std::string second = ReadFile(s_second.exe);
    // The lower bound keeps two empty or stunted files from passing as equal.
    ASSERT_GT(first.size(), 100000u);
    EXPECT_EQ(first.size(), second.size());
    // The strings are compared inside EXPECT_TRUE, since EXPECT_EQ would print both binaries on a
    // difference.
    EXPECT_TRUE(first == second) << "the two builds differ";
}

TEST_F(ReleaseBuild, AsksTheVendorsServerAndCarriesNoSymbolsTimeOrBuildFolder)
{
    const std::string image = ReadFile(s_first.exe);
    ASSERT_FALSE(image.empty());
    EXPECT_TRUE(Contains(image, "config.mendara.com"));
    EXPECT_FALSE(Contains(image, "127.0.0.1"));
    // A build time in the header would make two builds of one commit differ.
    EXPECT_EQ(PeTimeStamp(image), 0u);
    // Both roots are looked for in the first image; the other test's byte comparison extends the
    // result to the second.
    for (const Clone* clone : {&s_first, &s_second})
        EXPECT_FALSE(Contains(image, clone->root)) << "build folder in the binary";

    const std::string header = e2e::Run({"i686-w64-mingw32-objdump", "-f", s_first.exe}).output;
    // This has to hold before the checks for missing text mean anything: if objdump had failed,
    // HAS_SYMS would be absent too.
    ASSERT_TRUE(Contains(header, "pei-i386"));
    EXPECT_FALSE(Contains(header, "HAS_SYMS")) << "not stripped";
    EXPECT_FALSE(Contains(e2e::Run({"i686-w64-mingw32-objdump", "-h", s_first.exe}).output, ".debug"));
}

// A throw-away certificate with a password-protected key, made for the test and removed with it.
class ReleaseSigning : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a folder the paths below would turn into "/cert.pem" and the like, at the root
        // of the file system.
        ASSERT_FALSE(m_folder.Path().empty());
        const std::string& f = m_folder.Path();
        m_cert = f + "/cert.pem";
        m_key = f + "/key.pem";
        m_pass = f + "/pass.txt";
        m_out = f + "/out";
        // The password file is written first because openssl reads it to encrypt the key. The &&
        // chain lets one exit code stand for both steps. The certificate is self-signed, so the
        // same file later serves as the trusted root.
        CommandResult made =
            e2e::Run({"bash", "-c",
                      "printf 'throw-away password\\n' >\"$0/pass.txt\" && "
                      "openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj '/CN=Mendara Test Signing' "
                      "-addext extendedKeyUsage=codeSigning -addext keyUsage=digitalSignature "
                      "-keyout \"$0/key.pem\" -out \"$0/cert.pem\" -passout \"file:$0/pass.txt\"",
                      f});
        ASSERT_EQ(made.exitCode, 0) << "openssl could not make the certificate";
    }

    std::vector<std::string> Settings() const
    {
        // SIGN_PASS names the file that holds the password, not the password itself.
        return {"SIGN_CERT=" + m_cert, "SIGN_KEY=" + m_key, "SIGN_PASS=" + m_pass};
    }

    TempFolder m_folder{"mendara-signing"};
    std::string m_cert, m_key, m_pass, m_out;
};

TEST_F(ReleaseSigning, SignedFileVerifiesAndStillRunsUnderWine)
{
    const CommandResult release = Release(SourceRoot(), m_out, Settings());
    ASSERT_EQ(release.exitCode, 0) << release.output;
    const std::string exe = m_out + "/uninst.exe";
    EXPECT_TRUE(Contains(release.output, "signed with Authenticode (SHA-256) by CN=Mendara Test Signing"));
    EXPECT_EQ(LastLine(release.output), Sha256Of(exe) + "  " + exe);

    // The throw-away certificate is its own issuer, so it is passed as the CA file; the system's
    // roots don't know it.
    const CommandResult verified = e2e::Run({"osslsigncode", "verify", "-in", exe, "-CAfile", m_cert});
    EXPECT_EQ(verified.exitCode, 0) << verified.output;
    EXPECT_TRUE(Contains(verified.output, "Message digest algorithm  : SHA256"));
    EXPECT_TRUE(Contains(verified.output, "Signature verification: ok"));

    // Without its signature the file is the unsigned build again: a vendor compares a rebuild of
    // the commit with what it shipped.
    const std::string bare = m_folder.Path() + "/bare.exe";
    ASSERT_EQ(e2e::Run({"osslsigncode", "remove-signature", "-in", exe, "-out", bare}).exitCode, 0);
    EXPECT_TRUE(Contains(release.output, "what a rebuild of this commit gives): " + Sha256Of(bare)));

    // The signed program starts from the installation folder, shows its window and ends with 0.
    InstallMendara();
    // The copy comes between the installation, which provides the folder, and the start, which is
    // to run the signed file.
    ASSERT_EQ(e2e::Run({"cp", exe, InstallFolder() + "/uninst.exe"}).exitCode, 0);
    Process program = StartUninstaller();
    WindowGeometry window;
    ASSERT_TRUE(WaitForWindowOfSize(product::kWindowTitle, 730, 500, 60s, &window))
        << "the signed program shows no window";
    ASSERT_TRUE(WaitForFirstFrame(window)) << "the signed program's window was not drawn";
    // The offsets count from the window's corner and fit the 730 by 500 size waited for above.
    Click(window.x + 678, window.y + 44);  // the close button
    // An empty result means that the program was still running after 20 seconds, so it is checked
    // before the value is read.
    std::optional<int> code = program.WaitExit(20s);
    ASSERT_TRUE(code.has_value()) << "the signed program did not end";
    EXPECT_EQ(*code, 0);
}

// An RFC 3161 time-stamping service on 127.0.0.1 (tests/support/timestamp_server.py) with a
// throw-away time-stamping certificate of its own in `folder`.
class TimestampService {
public:
    explicit TimestampService(const std::string& folder) : m_folder(folder)
    {
        const std::string config = folder + "/tsa.cnf";
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // openssl reads it. RFC 3161 wants the timeStamping usage to be present and critical in
        // the service's certificate.
        std::ofstream(config) << "[req]\ndistinguished_name = dn\n[dn]\n"
                                 "[tsa_certificate]\nextendedKeyUsage = critical,timeStamping\n"
                                 "keyUsage = critical,digitalSignature\nbasicConstraints = CA:false\n"
                                 "[tsa]\ndefault_tsa = service\n"
                                 "[service]\nserial = "
                              << folder << "/tsa-serial\nsigner_cert = " << folder
                              << "/tsa.pem\nsigner_key = " << folder
                              << "/tsa-key.pem\nsigner_digest = sha256\ndefault_policy = 1.2.3.4.1\n"
                                 "digests = sha256, sha384, sha512\naccuracy = secs:1\ness_cert_id_alg = sha256\n";
        std::ofstream(folder + "/tsa-serial") << "01\n";
        // The key stays unencrypted (-nodes), as the server is given no password for it.
        m_made = e2e::Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "2", "-subj",
                           "/CN=Mendara Test Time-Stamping", "-config", config, "-extensions", "tsa_certificate",
                           "-keyout", folder + "/tsa-key.pem", "-out", folder + "/tsa.pem"})
                     .exitCode == 0;
        const std::string ready = folder + "/tsa-ready";
        m_server = Process({"python3", SourceRoot() + "/tests/support/timestamp_server.py", "--port",
                            std::to_string(TIMESTAMP_PORT), "--config", config, "--ready-file", ready});
        // The ready file tells that the server is up. If the certificate failed, && skips the wait
        // of up to ten seconds.
        m_made = m_made && WaitUntil([&] { return FileExists(ready); }, 10s);
    }
    // In the test the service is a local object, so the server is ended before the fixture removes
    // the folder it works in.
    ~TimestampService() { m_server.Kill(); }
    TimestampService(const TimestampService&) = delete;
    TimestampService& operator=(const TimestampService&) = delete;

    // A constructor can't return a failure, so the caller has to ask here before using the
    // service.
    bool Ready() const { return m_made; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(TIMESTAMP_PORT) + "/"; }
    std::string Certificate() const { return m_folder + "/tsa.pem"; }

private:
    std::string m_folder;
    bool m_made = false;
    Process m_server;
};

TEST_F(ReleaseSigning, TimeStampedSignatureVerifies)
{
    TimestampService service(m_folder.Path());
    ASSERT_TRUE(service.Ready()) << "the time-stamping service did not start";
    std::vector<std::string> settings = Settings();
    settings.push_back("SIGN_TIMESTAMP_URL=" + service.Url());
    const CommandResult release = Release(SourceRoot(), m_out, settings);
    ASSERT_EQ(release.exitCode, 0) << release.output;
    EXPECT_TRUE(Contains(release.output, "time-stamped by " + service.Url()));

    // The signer and the time-stamping service have separate self-signed certificates, so each
    // needs its own trust file.
    const CommandResult verified = e2e::Run({"osslsigncode", "verify", "-in", m_out + "/uninst.exe", "-CAfile", m_cert,
                                             "-TSA-CAfile", service.Certificate()});
    EXPECT_EQ(verified.exitCode, 0) << verified.output;
    EXPECT_TRUE(Contains(verified.output, "Timestamp Server Signature verification: ok")) << verified.output;
    EXPECT_TRUE(Contains(verified.output, "Signature verification: ok"));
}

TEST_F(ReleaseSigning, IncompleteSettingsAreRefusedBeforeAnyBuild)
{
    struct Case {
        const char* what;
        std::vector<std::string> settings;
        const char* message;
    };
    // Each row is one incomplete set and the message it must bring. Nothing has to listen at the
    // time-stamping address, since the missing key is refused before it would be used.
    const Case cases[] = {
        {"certificate without key", {"SIGN_CERT=" + m_cert}, "signing needs both SIGN_CERT and SIGN_KEY"},
        {"key without certificate", {"SIGN_KEY=" + m_key}, "signing needs both SIGN_CERT and SIGN_KEY"},
        {"time-stamping without a key",
         {"SIGN_TIMESTAMP_URL=http://127.0.0.1:1/"},
         "signing needs both SIGN_CERT and SIGN_KEY"},
        {"missing certificate file",
         {"SIGN_CERT=" + m_folder.Path() + "/none.pem", "SIGN_KEY=" + m_key},
         "cannot read"},
        {"missing password file",
         {"SIGN_CERT=" + m_cert, "SIGN_KEY=" + m_key, "SIGN_PASS=" + m_folder.Path() + "/none"},
         "cannot read"},
    };
    // The rows share one output folder, which stays free of a program only as long as every row is
    // refused. The checks are EXPECTs, so one failing row doesn't hide the others.
    for (const Case& c : cases) {
        const CommandResult release = Release(SourceRoot(), m_out, c.settings);
        EXPECT_NE(release.exitCode, 0) << c.what;
        EXPECT_TRUE(Contains(release.output, c.message)) << c.what << ": " << release.output;
        // A build that gets going prints "building commit", as the clone test expects, so the
        // word's absence shows that the refusal came first.
        EXPECT_FALSE(Contains(release.output, "building")) << c.what;
        EXPECT_FALSE(FileExists(m_out + "/uninst.exe")) << c.what;
    }
}

}  // namespace
}  // namespace e2e
