// Tests that need a process of their own (one that ends the process, or stands for a second
// program beside the test) run a child entry in a copy of the test executable. A child entry is a
// disabled test, "<Suite>Child.DISABLED_<Name>": skipped in the test's own run, it runs only when
// StartChildTest asks for it by name.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <utility>

// Starts this test executable again running only the child entry `test` ("Suite.DISABLED_Name"),
// with the environment variables given set for it alone (it inherits the rest, the temporary
// folder too). The process handle, or null when it could not start.
inline HANDLE StartChildTest(const std::string& test,
                             std::initializer_list<std::pair<const char*, std::string>> environment = {})
{
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" +
                           std::wstring(test.begin(), test.end());
    for (const auto& variable : environment) SetEnvironmentVariableA(variable.first, variable.second.c_str());
    // This run may be one shard of the executable's cases, which GoogleTest took from these at its
    // start; the child runs its one entry whatever share of them it would fall in.
    SetEnvironmentVariableA("GTEST_TOTAL_SHARDS", nullptr);
    SetEnvironmentVariableA("GTEST_SHARD_INDEX", nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    for (const auto& variable : environment) SetEnvironmentVariableA(variable.first, nullptr);
    if (!started) return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}
