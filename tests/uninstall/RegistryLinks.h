// Registry links under HKCU as a user's program makes them, for the tests that play such links
// against the uninstall: in the engine's tests and, through a tool, in the end-to-end tests.
#pragma once

#include <string>

namespace uninstall_test {

// The user's own hive by its native name: "\Registry\User\<SID>"; empty when unknown.
std::wstring UserHiveNativeName();
// Makes `path` under HKCU a registry link to the native key name `target`.
bool MakeRegistryLink(const std::wstring& path, const std::wstring& target);
// Deletes the link at `path` itself, never what it leads to.
void DeleteRegistryLink(const std::wstring& path);

}  // namespace uninstall_test
