// The end-to-end harness: runs the real uninst.exe under Wine on the harness's Xvfb display,
// drives it with real X input (xdotool), looks at the screen (ImageMagick's import) and sets up
// and checks the prefix's real registry and files. Everything it starts it also ends.
#pragma once

#include "tests/support/ColorNear.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Result of a finished helper command.
struct CommandResult {
    int exitCode = -1;
    std::string output;  // standard output
};

// Runs a command to its end (standard error discarded) and returns its status and output.
CommandResult Run(const std::vector<std::string>& argv, std::chrono::seconds timeout = std::chrono::seconds(60));

// A process started in the background, killed when the object goes if it still runs.
class Process {
public:
    Process() = default;
    // Starts argv in `folder` (empty: the test's own working folder).
    explicit Process(const std::vector<std::string>& argv, const std::string& folder = {});
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    bool IsRunning();
    // True when the running process has a file of this name mapped, such as a DLL it loaded
    // (the name in lower case, without its folder).
    bool HasMapped(const std::string& fileName) const;
    // The exit code (as the shell sees it, 0..255) once the process has ended within the timeout.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout);
    void Kill();

private:
    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
};

// Polls `condition` until it holds or the timeout passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(50));

// The kind of the run's prefix, as the harness made it (WINEARCH): true for a 64-bit one, where the
// 32-bit program runs under WoW64 and a 32-bit installer puts the product under
// "Program Files (x86)" and its HKLM values into the registry's 32-bit view (Wow6432Node).
bool Wow64Prefix();

// Paths of the run's prefix and of the built programs.
std::string Prefix();                // $WINEPREFIX
std::string DriveC();                // <prefix>/drive_c
std::string UserFolder();            // <prefix>/drive_c/users/<user>
std::string UninstallerExe();        // the built uninst.exe
std::string StandInFixoraExe();      // the built stand-in Fixora.exe
std::string EndSessionExe();         // the built tool that ends a program's run from outside
std::string SourceRoot();            // the repository
std::string ProgramFilesWindows();   // a 32-bit program's program files: C:\Program Files [(x86)]
std::string ProgramFilesFolder();    // the same as a Unix path
std::string InstallFolderWindows();  // C:\Program Files [(x86)]\Mendara
std::string InstallFolder();         // the same as a Unix path
std::string LockHolderExe();         // the built helper that holds a file open without sharing
std::string RegistryLinkExe();       // the built helper that makes a key of HKCU a registry link
std::string ForeignMessagesExe();    // the built tool that sends the program's messages from outside
std::string ReplaceSkinExe();        // the built tool that gives a program the bytes of a file as its skin
std::string PlantedWinInetDll();     // the built wininet.dll that leaves a marker beside itself when loaded
std::string WinInetImporterExe();    // the built program that imports WinINet by name
std::string UninstallLog();          // the user's temporary folder's Mendara-uninstall.log
std::string PreviousUninstallLog();  // ... and Mendara-uninstall.1.log

// Fresh installed Mendara (scripts/lib/mendara-install.sh), with uninst.exe inside the
// installation folder as the product ships it.
void InstallMendara();

// The registry of the prefix, through Wine's own reg tool, in the 32-bit view that the product
// and its installer see (in a 32-bit prefix the only one). Keys are written as "HKCU\\...".
std::optional<std::string> RegQuery(const std::string& key, const std::string& name);
bool RegKeyPresent(const std::string& key);
// The same key looked for in the 64-bit view (in a 32-bit prefix the only one).
bool RegKeyPresentIn64BitView(const std::string& key);
void RegSet(const std::string& key, const std::string& name, const std::string& value);
void RegDeleteValue(const std::string& key, const std::string& name);

bool FileExists(const std::string& path);

// The system DPI of the prefix ("LogPixels": 96, 144, 192), taking effect for programs started
// afterwards: the wineserver that holds the setting is restarted.
void SetSystemDpi(unsigned dpi);

// A window of one colour over the whole screen, below the windows started after it: what shows
// through the transparent parts of a shaped window.
class Backdrop {
public:
    explicit Backdrop(unsigned rgb);
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

private:
    std::string m_image;
    Process m_process;
};

// A screenshot of the whole X screen.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;      // 3 bytes a pixel
    unsigned Pixel(int x, int y) const;  // 0xRRGGBB; 0 outside the image
};
Screenshot TakeScreenshot();
void SaveScreenshot(const std::string& name);  // into the build's e2e-shots/KIND folder, to look at

// The top-level X window of a Wine window with this exact title.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
std::optional<WindowGeometry> FindWindow(const std::string& title);
// Every visible one with this title.
std::vector<WindowGeometry> WindowsTitled(const std::string& title);
// Of the windows with this title, the one of this size (the coupon window shares the main
// window's title).
std::optional<WindowGeometry> FindWindowOfSize(const std::string& title, int width, int height);
bool WaitForWindowOfSize(const std::string& title, int width, int height, std::chrono::milliseconds timeout,
                         WindowGeometry* geometry = nullptr);
int CountWindows(const std::string& title);
// Waits until the window's first frame is on screen: its area shows more than one colour and
// looks the same in two screenshots in a row. What a test looks at or clicks is then there, on a
// busy machine as on an idle one, where a fixed pause would only guess.
bool WaitForFirstFrame(const WindowGeometry& window, std::chrono::milliseconds timeout = std::chrono::seconds(20));
bool WaitForWindow(const std::string& title, std::chrono::milliseconds timeout, WindowGeometry* geometry = nullptr);
// Waits until the window with this title stands at (x, y), as a drag that the program follows
// late on a busy machine leaves it; `geometry` gets where it stands at the end either way.
bool WaitForWindowAt(const std::string& title, int x, int y, std::chrono::milliseconds timeout,
                     WindowGeometry* geometry);

// Real pointer and keyboard input on the display.
void MouseMove(int x, int y);
void Click(int x, int y);
void Drag(int fromX, int fromY, int toX, int toY);
void Key(const std::string& keysym);

// The configuration server on 127.0.0.1 that the test build of the program asks.
class ConfigServer {
public:
    // Serves `configText` as /config2.txt on the test port, answering as `behaviour` says:
    // "normal", "silent" (accepts, never answers), "trickle" (headers, then a byte a second) or
    // "slow" (the whole answer after delayMs).
    explicit ConfigServer(const std::string& configText, const std::string& behaviour = "normal", int delayMs = 1500);
    // Answers 404 Not Found for /config2.txt on the test port.
    static std::unique_ptr<ConfigServer> NotFound();
    ~ConfigServer();
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

private:
    std::string m_folder;
    Process m_process;
};

// The uninstaller started from the installation folder, as the product ships it, in the given
// working folder (empty: the test's own, which lies outside the prefix's drive C:).
Process StartUninstaller(const std::vector<std::string>& arguments = {}, const std::string& folder = {});

// True when some pixel of the screen rectangle [left, right) x [top, bottom) is near the colour.
bool RegionHas(const Screenshot& shot, int left, int top, int right, int bottom, unsigned color, int tolerance = 24);
// The number of pixels of the rectangle that differ between two screenshots.
int RegionDifference(const Screenshot& a, const Screenshot& b, int left, int top, int right, int bottom);

// Text of a file, or empty.
std::string ReadFile(const std::string& path);

// The lines of an uninstall log's text, without its byte-order mark and line ends.
std::vector<std::string> LogLines(const std::string& log);
// The first of the log's lines written by `thread` ("window" or "worker") that holds every
// fragment, or -1.
int FindLogLine(const std::vector<std::string>& lines, const char* thread,
                std::initializer_list<std::string> fragments);

// A screen reader's view of a window of the program, through the probe program (its own Wine
// process), by the window's class: "Main" or "Main_CouponWindow".
struct AccessibleNode {
    int id = 0;                               // 0: the window's client object; children from 1 in layout order
    std::string role;                         // "client", "pushbutton", "statictext", "progressbar"
    std::string name;                         // UTF-8
    std::string value;                        // "-" when there is none
    std::string state;                        // "focused|focusable|invisible|unavailable" as far as set, "-" for none
    bool located = false;                     // false: the object has no place on screen
    int x = 0, y = 0, width = 0, height = 0;  // screen coordinates
    std::string description;                  // UTF-8, empty when there is none
    bool Has(const std::string& flag) const;
};
// The client object first, then every child; empty when the window or its object cannot be had.
std::vector<AccessibleNode> AccessibleTree(const std::string& windowClass);
// The default action of the child with that name; true when the program accepted it.
bool AccessibleDefaultAction(const std::string& windowClass, const std::string& name);

// One WinEvent the program raised, as the probe heard it.
struct AccessibleEvent {
    int ms = 0;        // since the probe began to listen
    std::string kind;  // "focus", "show", "hide", "value", "name"
    std::string windowClass;
    int child = 0;
    std::string said;  // the child's name, or its value for "value"
};
// Listens to the program's WinEvents from another process, from construction to Finish.
class AccessibleEventRecorder {
public:
    // Returns once the probe listens; `windowClass` names a window of the program's process.
    explicit AccessibleEventRecorder(const std::string& windowClass);
    ~AccessibleEventRecorder();
    AccessibleEventRecorder(const AccessibleEventRecorder&) = delete;
    AccessibleEventRecorder& operator=(const AccessibleEventRecorder&) = delete;
    // Stops listening and returns what was heard.
    std::vector<AccessibleEvent> Finish();

private:
    std::string m_output;
    Process m_process;
};

}  // namespace e2e
