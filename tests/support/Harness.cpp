// The end-to-end harness: processes, registry, files, screenshots and X input (see Harness.h).
#include "tests/support/Harness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

// Drives Windows programs under Wine from a POSIX test process, mostly by running command-line
// tools and reading what they leave behind. Short commands go through Run, which waits and returns
// exit code and output; long-lived ones are held by a Process, whose destructor kills them.
// Registry, screen, pointer and accessibility helpers are built on these two, and WaitUntil polls
// wherever an effect shows up later. State passes through the environment (WINEPREFIX, WINEARCH,
// USER) and through files in the build folder whose names carry this process's id.
extern char** environ;

namespace e2e {
namespace {

using namespace std::chrono_literals;

// An unset variable and an empty one both give "", since a std::string must not be built from a
// null pointer.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The result borrows the characters of `argv`, which therefore has to outlive it unchanged. The
// closing null is how the exec family finds the end of the list.
std::vector<char*> ArgvOf(const std::vector<std::string>& argv)
{
    std::vector<char*> result;
    for (const std::string& a : argv) result.push_back(const_cast<char*>(a.c_str()));
    result.push_back(nullptr);
    return result;
}

// Starts argv with standard input from /dev/null, standard output into `outFd` (or /dev/null)
// and standard error discarded: Wine's helper processes must not hold a pipe of ours.
pid_t Spawn(const std::vector<std::string>& argv, int outFd, const std::string& folder = {})
{
    // These actions run in the child, in the order added, so this process keeps its own
    // descriptors and working folder.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> args = ArgvOf(argv);
    pid_t pid = -1;
    // posix_spawnp searches PATH and returns an error number instead of setting errno. The pid is
    // put back to -1 on failure, the value by which Run and Process recognise that nothing was
    // started.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// One folder per kind of prefix: the suite's runs in both kinds may take the same picture at once.
std::string ShotsFolder()
{
    std::string folder = std::string(E2E_BUILD_DIR) + "/e2e-shots";
    mkdir(folder.c_str(), 0755);
    const std::string kind = Env("WINE_PREFIX_KIND");
    folder += "/" + (kind.empty() ? std::string("win32") : kind);
    mkdir(folder.c_str(), 0755);
    return folder;
}

// A name of its own for each call, so that commands run at once from two threads of a test (one
// waiting for a tool, one asking the registry) never share a file.
std::string TempFile(const std::string& stem)
{
    static std::atomic<unsigned> made{0};
    return std::string(E2E_BUILD_DIR) + "/" + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(made++);
}

}  // namespace

// Output is collected in a file, so the wait ends with the command itself even if a helper it
// started still holds the output open. The exit code keeps CommandResult's initial value when the
// command could not start, timed out or died of a signal. All calls share one output path, so they
// must not overlap on several threads.
CommandResult Run(const std::vector<std::string>& argv, std::chrono::seconds timeout)
{
    CommandResult result;
    std::string outPath = TempFile("command-output");
    int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return result;
    pid_t pid = Spawn(argv, fd);
    // The child has its own copy of the descriptor by now.
    close(fd);
    if (pid < 0) return result;

    auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // With WNOHANG, 0 means the child is still running; another result ends the loop.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // SIGKILL cannot be caught, so the blocking waitpid that reaps the child returns soon.
            // The -1 then marks the timeout, and what was written until then is still returned as
            // output.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    std::ifstream in(outPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    result.output = text.str();
    std::remove(outPath.c_str());
    return result;
}

// A failed start leaves m_pid at -1: IsRunning then answers false and Kill does nothing.
Process::Process(const std::vector<std::string>& argv, const std::string& folder) : m_pid(Spawn(argv, -1, folder)) {}

Process::Process(Process&& other) noexcept : m_pid(other.m_pid), m_exitCode(other.m_exitCode)
{
    // Ownership moves with the pid. Without this the source's destructor would kill the process
    // that now belongs to the new object.
    other.m_pid = -1;
}

Process& Process::operator=(Process&& other) noexcept
{
    // Moving onto itself would otherwise kill the process it is meant to keep.
    if (this != &other) {
        // The process held so far is ended and reaped before its pid is overwritten, as nothing
        // else remembers it.
        Kill();
        m_pid = other.m_pid;
        m_exitCode = other.m_exitCode;
        other.m_pid = -1;
    }
    return *this;
}

Process::~Process()
{
    Kill();
}

// Also collects the exit code, which is why it is not const. A child can be reaped only once and
// its pid may then be reused, so after m_exitCode is set waitpid is not called again.
bool Process::IsRunning()
{
    if (m_pid < 0 || m_exitCode) return false;
    int status = 0;
    pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == 0) return true;
    // Death by a signal is reported as shells do it: SIGTERM, 15, becomes 143.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

// Looks through Linux's list of the process's mappings for a file with this last path component.
// Only the mapped name is lowered, so `fileName` must be given in lower case.
bool Process::HasMapped(const std::string& fileName) const
{
    if (m_pid < 0) return false;
    std::ifstream maps("/proc/" + std::to_string(m_pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.rfind('/');
        // Anonymous mappings and the like have no path.
        if (slash == std::string::npos) continue;
        std::string name = line.substr(slash + 1);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == fileName) return true;
    }
    return false;
}

// IsRunning stores the exit code as a side effect of the polling. On a timeout the result is empty
// and the process goes on running.
std::optional<int> Process::WaitExit(std::chrono::milliseconds timeout)
{
    WaitUntil([this] { return !IsRunning(); }, timeout, 20ms);
    return m_exitCode;
}

// May be called repeatedly: a process that has ended, or was never started, is left alone and a
// recorded exit code stays. A process killed here gets 128 + 9 = 137.
void Process::Kill()
{
    if (IsRunning()) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_exitCode = 128 + SIGKILL;
    }
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout, and
// once more after the last sleep. It is not interrupted, so a slow condition can overrun the
// timeout.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

// Goes by the environment variable alone; the prefix on disk is not examined.
bool Wow64Prefix()
{
    return Env("WINEARCH") == "win64";
}

std::string Prefix()
{
    return Env("WINEPREFIX");
}
std::string DriveC()
{
    return Prefix() + "/drive_c";
}
std::string UserFolder()
{
    std::string user = Env("USER");
    if (user.empty()) {
        user = Run({"id", "-un"}).output;
        user = user.substr(0, user.find('\n'));
    }
    return DriveC() + "/users/" + user;
}
std::string UninstallerExe()
{
    return UNINST_EXE;
}
std::string StandInFixoraExe()
{
    return FIXORA_STANDIN_EXE;
}
std::string EndSessionExe()
{
    return END_SESSION_EXE;
}
std::string SourceRoot()
{
    return SOURCE_ROOT;
}
namespace {
// Under WoW64 the 32-bit program files folder is the one with the suffix.
std::string ProgramFilesName()
{
    return Wow64Prefix() ? "Program Files (x86)" : "Program Files";
}
}  // namespace
std::string ProgramFilesWindows()
{
    return "C:\\" + ProgramFilesName();
}
std::string ProgramFilesFolder()
{
    return DriveC() + "/" + ProgramFilesName();
}
std::string InstallFolderWindows()
{
    return ProgramFilesWindows() + "\\Mendara";
}
std::string InstallFolder()
{
    return ProgramFilesFolder() + "/Mendara";
}
std::string LockHolderExe()
{
    return LOCK_HOLDER_EXE;
}
std::string RegistryLinkExe()
{
    return REGISTRY_LINK_EXE;
}
std::string ForeignMessagesExe()
{
    return FOREIGN_MESSAGES_EXE;
}
std::string ReplaceSkinExe()
{
    return REPLACE_SKIN_EXE;
}
std::string PlantedWinInetDll()
{
    return PLANTED_WININET_DLL;
}
std::string WinInetImporterExe()
{
    return WININET_IMPORTER_EXE;
}
std::string UninstallLog()
{
    return UserFolder() + "/Temp/Mendara-uninstall.log";
}
std::string PreviousUninstallLog()
{
    return UserFolder() + "/Temp/Mendara-uninstall.1.log";
}

// After `bash -c` and its script, the next argument becomes $0 and the others $1 and $2. Handing
// the paths over this way spares quoting them inside the script. The exit code is not examined
// here.
void InstallMendara()
{
    Run({"bash", "-c", ". \"$0/scripts/lib/mendara-install.sh\" && install_mendara \"$1\" \"$2\"", SourceRoot(),
         StandInFixoraExe(), UninstallerExe()});
}

// /reg:32 asks for the view a 32-bit program sees, also in a 64-bit prefix. An absent value gives
// nullopt, while a value without data gives an empty string.
std::optional<std::string> RegQuery(const std::string& key, const std::string& name)
{
    CommandResult r = Run({"wine", "reg", "query", key, "/v", name, "/reg:32"});
    if (r.exitCode != 0) return std::nullopt;
    // A value line reads "    <name>    REG_SZ    <data>".
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // For "    Dir    REG_SZ    C:\A B" the type is found at 11, the blank after it at 17 and
        // the data at 21, giving "C:\A B" with its inner space kept. Lines without a type, such as
        // the one repeating the key, are passed over.
        size_t type = line.find("REG_");
        if (type == std::string::npos) continue;
        std::string before = line.substr(0, type);
        if (before.find(name) == std::string::npos) continue;
        size_t data = line.find_first_of(" \t", type);
        if (data == std::string::npos) return std::string();
        data = line.find_first_not_of(" \t", data);
        return data == std::string::npos ? std::string() : line.substr(data);
    }
    return std::nullopt;
}

bool RegKeyPresent(const std::string& key)
{
    return Run({"wine", "reg", "query", key, "/reg:32"}).exitCode == 0;
}

// Together with RegKeyPresent this tells in which of the two registry views a key exists.
bool RegKeyPresentIn64BitView(const std::string& key)
{
    return Run({"wine", "reg", "query", key, "/reg:64"}).exitCode == 0;
}

void RegSet(const std::string& key, const std::string& name, const std::string& value)
{
    Run({"wine", "reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", value, "/f", "/reg:32"});
}

void RegDeleteValue(const std::string& key, const std::string& name)
{
    Run({"wine", "reg", "delete", key, "/v", name, "/f", "/reg:32"});
}

// Ends every running Wine process of the prefix, so it has to come before the program under test
// is started.
void SetSystemDpi(unsigned dpi)
{
    Run({"wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
         std::to_string(dpi), "/f"});
    // The server keeps the registry and the display settings; a new one starts with the value.
    Run({"wineserver", "-k"});
    // -w waits until the old server is gone, and -p starts one that stays when its last client
    // exits. The empty cmd run then brings the prefix up again before a test needs it.
    Run({"wineserver", "-w"});
    Run({"wineserver", "-p"});
    Run({"wine", "cmd", "/c", "exit"});
}

// lstat looks at the link itself, so a symbolic link with a missing target counts as present; so
// does a folder.
bool FileExists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

unsigned Screenshot::Pixel(int x, int y) const
{
    // Outside the picture the answer is 0, the same as a black pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Rows lie one after another, three bytes a pixel: in a picture 10 wide, (2, 1) starts at byte
    // (1 * 10 + 2) * 3 = 36. The cast makes the multiplication run in size_t.
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

// Covers the screen with one colour and returns once that colour shows at the top left pixel, or
// after the waits run out.
Backdrop::Backdrop(unsigned rgb)
{
    char color[16];
    // The mask holds the number to six digits, so the text takes 11 of the 16 characters with its
    // terminator.
    std::snprintf(color, sizeof color, "xc:#%06X", rgb & 0xFFFFFF);
    m_image = TempFile("backdrop") + ".png";
    // ImageMagick's own path: /usr/local/bin may hold a stand-in for convert.
    // As large as the screen, whatever size the harness gave it.
    std::string screen = Run({"xdotool", "getdisplaygeometry"}).output;
    const size_t space = screen.find(' ');
    // xdotool prints "1920 1200" and a line feed, while convert wants "1920x1200".
    if (space != std::string::npos) screen[space] = 'x';
    while (!screen.empty() && (screen.back() == '\n' || screen.back() == ' ')) screen.pop_back();
    if (screen.empty()) screen = "1920x1200";
    Run({"/usr/bin/convert", "-size", screen, color, m_image});
    m_process = Process({"display", "-borderwidth", "0", "-geometry", "+0+0", m_image});
    WaitUntil(
        [] {
            return Run({"xdotool", "search", "--onlyvisible", "--name", "^ImageMagick"}).exitCode == 0;
        },
        10s, 100ms);
    // Mapped is not yet drawn: a screenshot taken before the picture is in would miss it.
    WaitUntil([rgb] { return TakeScreenshot().Pixel(0, 0) == (rgb & 0xFFFFFF); }, 10s, 100ms);
}

Backdrop::~Backdrop()
{
    m_process.Kill();
    std::remove(m_image.c_str());
}

Screenshot TakeScreenshot()
{
    Screenshot shot;
    std::string path = TempFile("screen") + ".png";
    Run({"import", "-window", "root", path});
    int channels = 0;
    // The final 3 asks for red, green and blue whatever the file holds; `channels` only receives
    // the file's own count. If the picture cannot be read, `rgb` stays empty, which
    // WaitForFirstFrame checks for.
    unsigned char* data = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 3);
    if (data) {
        shot.rgb.assign(data, data + static_cast<size_t>(shot.width) * shot.height * 3);
        stbi_image_free(data);
    }
    std::remove(path.c_str());
    return shot;
}

void SaveScreenshot(const std::string& name)
{
    Run({"import", "-window", "root", ShotsFolder() + "/" + name + ".png"});
}

// The title is placed in a regular expression between ^ and $, so it must match as a whole, and
// characters special to such expressions keep their special meaning.
std::vector<WindowGeometry> WindowsTitled(const std::string& title)
{
    std::vector<WindowGeometry> found;
    CommandResult search = Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    if (search.exitCode != 0 || search.output.empty()) return found;
    std::istringstream ids(search.output);
    std::string id;
    while (ids >> id) {
        CommandResult g = Run({"xdotool", "getwindowgeometry", "--shell", id});
        WindowGeometry geometry;
        std::istringstream lines(g.output);
        std::string line;
        while (std::getline(lines, line)) {
            // rfind with position 0 tests only the start of the line, so this is a prefix check;
            // "X=100" gives 100.
            if (line.rfind("X=", 0) == 0) geometry.x = std::atoi(line.c_str() + 2);
            if (line.rfind("Y=", 0) == 0) geometry.y = std::atoi(line.c_str() + 2);
            if (line.rfind("WIDTH=", 0) == 0) geometry.width = std::atoi(line.c_str() + 6);
            if (line.rfind("HEIGHT=", 0) == 0) geometry.height = std::atoi(line.c_str() + 7);
        }
        // Windows one pixel wide or high are left out, so they affect neither the search nor
        // CountWindows.
        if (geometry.width > 1 && geometry.height > 1) found.push_back(geometry);
    }
    return found;
}

// With several windows of the title this is the first xdotool lists; FindWindowOfSize tells them
// apart by size.
std::optional<WindowGeometry> FindWindow(const std::string& title)
{
    std::vector<WindowGeometry> found = WindowsTitled(title);
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::optional<WindowGeometry> FindWindowOfSize(const std::string& title, int width, int height)
{
    for (const WindowGeometry& g : WindowsTitled(title))
        if (g.width == width && g.height == height) return g;
    return std::nullopt;
}

// `geometry` may be null. It is written only when the window is found and keeps its old content on
// a timeout.
bool WaitForWindowOfSize(const std::string& title, int width, int height, std::chrono::milliseconds timeout,
                         WindowGeometry* geometry)
{
    return WaitUntil(
        [&] {
            std::optional<WindowGeometry> found = FindWindowOfSize(title, width, height);
            if (found && geometry) *geometry = *found;
            return found.has_value();
        },
        timeout, 100ms);
}

int CountWindows(const std::string& title)
{
    return static_cast<int>(WindowsTitled(title).size());
}

bool WaitForWindow(const std::string& title, std::chrono::milliseconds timeout, WindowGeometry* geometry)
{
    return WaitUntil(
        [&] {
            std::optional<WindowGeometry> found = FindWindow(title);
            if (found && geometry) *geometry = *found;
            return found.has_value();
        },
        timeout, 100ms);
}

bool WaitForWindowAt(const std::string& title, int x, int y, std::chrono::milliseconds timeout,
                     WindowGeometry* geometry)
{
    return WaitUntil(
        [&] {
            std::optional<WindowGeometry> found = FindWindow(title);
            if (found) *geometry = *found;
            return found && found->x == x && found->y == y;
        },
        timeout, 100ms);
}

void MouseMove(int x, int y)
{
    // --sync holds the command until the pointer has moved, so a button press that follows happens
    // at the new place.
    Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void Click(int x, int y)
{
    MouseMove(x, y);
    // Gives the program time to handle the pointer's arrival before the press.
    std::this_thread::sleep_for(100ms);
    Run({"xdotool", "click", "1"});
}

void Drag(int fromX, int fromY, int toX, int toY)
{
    MouseMove(fromX, fromY);
    std::this_thread::sleep_for(100ms);
    Run({"xdotool", "mousedown", "1"});
    std::this_thread::sleep_for(100ms);
    // In steps, as a hand would, so the window follows the pointer.
    for (int step = 1; step <= 10; ++step) {
        // Multiplying before dividing makes the last step land exactly on the target: from 100 to
        // 150, step 3 gives 100 + 50 * 3 / 10 = 115 and step 10 gives 150.
        MouseMove(fromX + (toX - fromX) * step / 10, fromY + (toY - fromY) * step / 10);
        std::this_thread::sleep_for(30ms);
    }
    Run({"xdotool", "mouseup", "1"});
    // Leaves time for the release to be handled before the caller looks at the result.
    std::this_thread::sleep_for(200ms);
}

void Key(const std::string& keysym)
{
    Run({"xdotool", "key", keysym});
}

// Returns when the server's ready file appears, or after 10 seconds without it. Folder and port
// are the same for each instance in this process, so the previous one must be destroyed first.
ConfigServer::ConfigServer(const std::string& configText, const std::string& behaviour, int delayMs)
{
    m_folder = TempFile("config-server");
    mkdir(m_folder.c_str(), 0755);
    std::string config = m_folder + "/config2.txt";
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the server starts.
    std::ofstream(config, std::ios::binary) << configText;
    std::string ready = m_folder + "/ready";
    m_process = Process({"python3", SourceRoot() + "/tests/support/config_server.py", "--port",
                         std::to_string(TEST_CONFIG_PORT), "--config", config, "--ready-file", ready, "--behaviour",
                         behaviour, "--delay-ms", std::to_string(delayMs)});
    WaitUntil([&] { return FileExists(ready); }, 10s);
}

std::unique_ptr<ConfigServer> ConfigServer::NotFound()
{
    // The server reads its file per request and answers 404 while there is none.
    std::unique_ptr<ConfigServer> server = std::make_unique<ConfigServer>("");
    std::remove((server->m_folder + "/config2.txt").c_str());
    return server;
}

ConfigServer::~ConfigServer()
{
    // Kill waits for the process to end, so the server no longer uses the folder when it is
    // deleted, and a next server can take the port.
    m_process.Kill();
    Run({"rm", "-rf", m_folder});
}

// Runs the copy in the install folder, not the built one, so InstallMendara has to come first.
Process StartUninstaller(const std::vector<std::string>& arguments, const std::string& folder)
{
    std::vector<std::string> argv = {"wine", InstallFolder() + "/uninst.exe"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Process(argv, folder);
}

// `right` and `bottom` lie just outside the region, and an empty region gives false. Parts beyond
// the picture read as black and can match a dark colour.
bool RegionHas(const Screenshot& shot, int left, int top, int right, int bottom, unsigned color, int tolerance)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (ColorNear(shot.Pixel(x, y), color, tolerance)) return true;
    return false;
}

// Counts pixels that are not exactly equal, without a tolerance; bounds are as in RegionHas.
int RegionDifference(const Screenshot& a, const Screenshot& b, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) count += a.Pixel(x, y) != b.Pixel(x, y);
    return count;
}

// Wants two things at once: some pixel unlike the top left corner, so the window is no longer one
// flat colour, and no change since the screenshot before. It therefore takes at least two
// screenshots, and a window that keeps animating runs into the timeout.
bool WaitForFirstFrame(const WindowGeometry& window, std::chrono::milliseconds timeout)
{
    const int right = window.x + window.width;
    const int bottom = window.y + window.height;
    Screenshot previous;
    return WaitUntil(
        [&] {
            Screenshot shot = TakeScreenshot();
            const unsigned corner = shot.Pixel(window.x, window.y);
            bool drawn = false;
            // Every fourth pixel each way is enough to find a drawing, at a sixteenth of the
            // reads.
            for (int y = window.y; y < bottom && !drawn; y += 4)
                for (int x = window.x; x < right && !drawn; x += 4) drawn = shot.Pixel(x, y) != corner;
            const bool still =
                !previous.rgb.empty() && RegionDifference(previous, shot, window.x, window.y, right, bottom) == 0;
            // Must come after the comparison, which still needs the older picture.
            previous = std::move(shot);
            return drawn && still;
        },
        timeout, std::chrono::milliseconds(100));
}

// A file that is missing or cannot be opened reads as empty, so callers can poll one that does not
// exist yet.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> LogLines(const std::string& log)
{
    std::vector<std::string> lines;
    // Drops a UTF-8 byte order mark, which would otherwise shift every column of the first line by
    // three.
    std::istringstream in(log.compare(0, 3, "\xEF\xBB\xBF") == 0 ? log.substr(3) : log);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Gives the index of the first line of that thread holding all fragments, in whatever order, or
// -1. `thread` has to be exactly six characters, as it is compared with columns 24 to 29. Without
// fragments the thread's first line matches.
int FindLogLine(const std::vector<std::string>& lines, const char* thread, std::initializer_list<std::string> fragments)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The time to the millisecond, then the thread's name.
        if (line.size() < 31 || line.compare(24, 6, thread) != 0) continue;
        bool all = true;
        for (const std::string& fragment : fragments) all = all && line.find(fragment) != std::string::npos;
        if (all) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// Empty fields are kept, so "a", two tabs and "b" give three fields and an empty line gives one.
// Callers rely on this when they check the number of fields.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// Complete lines only: a line still being written when its writer stopped is left out.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    // Without a line feed, rfind gives npos, and npos + 1 wraps to 0, leaving nothing. For "a\nb"
    // it finds 1 and keeps the two characters "a\n".
    std::istringstream in(text.substr(0, text.rfind('\n') + 1));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The probe writes a backslash, tab, carriage return and line feed in a text as \\, \t, \r, \n.
std::string Unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        // An escaped backslash takes the last branch. Reading left to right in one pass matters:
        // two backslashes and an n become a backslash and an n, where separate replacements could
        // make a line feed of them.
        out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return out;
}

}  // namespace

bool AccessibleNode::Has(const std::string& flag) const
{
    // The bars on both sides make only whole names match: "focus" is not found in
    // "focused|focusable".
    return ("|" + state + "|").find("|" + flag + "|") != std::string::npos;
}

std::vector<AccessibleNode> AccessibleTree(const std::string& windowClass)
{
    std::vector<AccessibleNode> nodes;
    CommandResult r = Run({"wine", ACCESSIBLE_PROBE_EXE, "tree", windowClass});
    for (const std::string& line : Lines(r.output)) {
        std::vector<std::string> f = SplitTabs(line);
        // "window" marks the client object's line; every line then has id, role, name, value,
        // state, location and description.
        if (!f.empty() && f[0] == "window") f.erase(f.begin());
        if (f.size() != 7 || f[0].empty() || f[0].find_first_not_of("0123456789") != std::string::npos) continue;
        AccessibleNode node;
        node.id = std::atoi(f[0].c_str());
        node.role = f[1];
        node.name = Unescaped(f[2]);
        node.value = f[3];
        node.state = f[4];
        node.located = std::sscanf(f[5].c_str(), "%d,%d,%d,%d", &node.x, &node.y, &node.width, &node.height) == 4;
        node.description = Unescaped(f[6]);
        nodes.push_back(node);
    }
    return nodes;
}

// The probe exits with 0 only when it found the button and its action succeeded, so a missing
// window, a missing button and a failed action all give false.
bool AccessibleDefaultAction(const std::string& windowClass, const std::string& name)
{
    return Run({"wine", ACCESSIBLE_PROBE_EXE, "do", windowClass, name}).exitCode == 0;
}

// `exec` lets wine take over the shell's process id, so Kill reaches wine and not just a shell
// around it.
AccessibleEventRecorder::AccessibleEventRecorder(const std::string& windowClass)
    : m_output(TempFile("winevents") + ".txt")
{
    // The probe writes each event into a file as it comes (Wine's helper processes must not hold
    // a pipe of ours), and listens longer than any test.
    m_process = Process(
        {"sh", "-c", "exec wine \"$0\" events \"$1\" 600000 >\"$2\"", ACCESSIBLE_PROBE_EXE, windowClass, m_output});
    // The probe prints this word after its hook is set, so events raised once the wait has
    // succeeded are heard.
    WaitUntil([&] { return ReadFile(m_output).find("listening") != std::string::npos; }, 20s);
}

AccessibleEventRecorder::~AccessibleEventRecorder()
{
    m_process.Kill();
    std::remove(m_output.c_str());
}

// Call it once the actions under test are done: it ends the probe, and later events are not
// recorded.
std::vector<AccessibleEvent> AccessibleEventRecorder::Finish()
{
    // A reader asks about each event as it comes, so the probe may lag behind the program: stop
    // once it has written nothing new for a while.
    size_t size = ReadFile(m_output).size();
    auto quietSince = std::chrono::steady_clock::now();
    WaitUntil(
        [&] {
            size_t now = ReadFile(m_output).size();
            // Any growth restarts the 1.5 seconds of quiet; the 60 second limit ends the wait for
            // a program that keeps raising events.
            if (now != size) {
                size = now;
                quietSince = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - quietSince > 1500ms;
        },
        60s, 100ms);
    // Stopped before the last read, so the file no longer grows; Lines drops a line cut short by
    // the kill.
    m_process.Kill();
    std::vector<AccessibleEvent> events;
    for (const std::string& line : Lines(ReadFile(m_output))) {
        std::vector<std::string> f = SplitTabs(line);
        // The "listening" line has a single field and is dropped here, as are error lines.
        if (f.size() != 5 || f[0].empty() || f[0].find_first_not_of("0123456789") != std::string::npos) continue;
        events.push_back({std::atoi(f[0].c_str()), f[1], f[2], std::atoi(f[3].c_str()), Unescaped(f[4])});
    }
    return events;
}

}  // namespace e2e
