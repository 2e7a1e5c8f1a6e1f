// The core's hooks as Windows answers them: archive names through the ANSI code page, and
// images missing from the archive read as files relative to the current folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {
std::optional<std::string> WideToAnsiName(std::wstring_view name);
std::optional<std::vector<uint8_t>> ReadLooseFile(std::wstring_view path);
// Sets both hooks; repeated calls change nothing.
void InstallToolkitHooks();
}  // namespace win32
