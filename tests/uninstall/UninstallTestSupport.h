// Fixtures for the uninstall tests: test folders in the prefix, the product's registry values,
// the system's list of deletions at restart, and helper processes.
#pragma once

#include "tests/support/AnsiCodePage.h"

#include <windows.h>

#include <string>
#include <vector>

namespace uninstall_test {

// A fresh, empty folder "C:\uninstall-tests\<name>\" (trailing backslash included).
std::wstring FreshFolder(const std::wstring& name);
// Removes a tree with the Unix side's rm -rf, which never follows links.
void RemoveTree(const std::wstring& windowsPath);

std::string UnixPath(const std::wstring& windowsPath);
// Runs a Unix command line (UTF-8) with /bin/sh -c and waits for it; its exit code.
DWORD RunUnix(const std::string& script);
// Runs a Unix command line on a thread of its own, beside what the test does meanwhile; waits for
// it when destroyed.
class UnixInBackground {
public:
    explicit UnixInBackground(const std::string& script);
    ~UnixInBackground();
    UnixInBackground(const UnixInBackground&) = delete;
    UnixInBackground& operator=(const UnixInBackground&) = delete;

private:
    static DWORD WINAPI Run(void* self);
    std::string m_script;
    HANDLE m_thread = nullptr;
};

void WriteTextFile(const std::wstring& path, const std::string& content);
// A shortcut to `target` at `path` (its folders made), written by the system's own shell-link
// object as an installer writes it. False when the system would not.
bool WriteShortcut(const std::wstring& path, const std::wstring& target);
std::string ReadTextFile(const std::wstring& path);
bool Exists(const std::wstring& path);
// The names in a folder (given with its final backslash), without "." and "..".
std::vector<std::wstring> EntryNames(const std::wstring& folder);
void MakeFolders(const std::wstring& path);

std::wstring TempFolder();
std::wstring ModuleFolder();
// The holder program of FileLockedByOtherProcess.
std::wstring LockHolderProgram();

// The administrator's record of the installation: the uninstall entry under HKLM with an
// "UninstallString" naming uninst.exe in `folder`; the entry removed when `folder` is empty.
void SetInstallRecord(const std::wstring& folder);
// The installation's value "Path" (base/ProductFacts.h) and the administrator's record that
// agrees with it: set, or removed when `value` is null.
void SetInstallPath(const char* value);
// The same value written in UTF-16, for paths the ANSI code page cannot spell.
void SetInstallPathWide(const std::wstring& value);
// HKLM "...\Session Manager" value "PendingFileRenameOperations".
void ClearPendingOperations();
// Its strings in order (source, target, source, target ...), empty when there is none.
std::vector<std::wstring> PendingOperations();
// Only the sources of the pending operations, with "\??\" removed.
std::vector<std::wstring> PendingSources();

// A second process that holds `file` (or a folder) open without sharing, or with the sharing
// `share`, until the object is destroyed (or a minute has passed). `program` is a copy of the
// holder to run instead, e.g. one named Fixora.exe.
class FileLockedByOtherProcess {
public:
    explicit FileLockedByOtherProcess(const std::wstring& file, const std::wstring& program = L"", DWORD share = 0);
    ~FileLockedByOtherProcess();
    bool Holding() const { return m_holding; }
    // True when the process ended, by any hand, within `milliseconds`.
    bool EndsWithin(DWORD milliseconds) const;

private:
    std::wstring m_name;
    HANDLE m_process = nullptr;
    HANDLE m_release = nullptr;
    bool m_holding = false;
};

// Points one of the current user's shell folders (a value of "User Shell Folders", such as
// "Personal" or "Start Menu") at `folder` for the object's life, then puts the old value back.
class ShellFolderRedirected {
public:
    ShellFolderRedirected(const wchar_t* name, const std::wstring& folder);
    ~ShellFolderRedirected();
    ShellFolderRedirected(const ShellFolderRedirected&) = delete;
    ShellFolderRedirected& operator=(const ShellFolderRedirected&) = delete;

private:
    HKEY m_key = nullptr;
    const wchar_t* m_name;
    std::vector<BYTE> m_previous;
    DWORD m_type = 0;
    bool m_hadPrevious = false;
};

// What the removal reported from a process of its own (see RemovalRunner.cpp).
struct RunnerResult {
    bool finished = false;
    UINT codePage = 0;
    int passes = 0;
    bool accepted = false;
};
// Runs RemoveInstallDirectory in a process of its own whose Unix locale (LANG, LC_ALL) is
// `locale`: "zh_CN.UTF-8" gives the ANSI code page 936, "C.UTF-8" gives 1252.
RunnerResult RunRemovalInProcess(const std::wstring& locale);
// Starts the same process (in this process's code page) and ends it `milliseconds` after its
// removal has begun.
void RunRemovalAndKill(DWORD milliseconds);

}  // namespace uninstall_test
