// The module whose resources and window classes the toolkit uses.
#pragma once

#include <windows.h>

namespace win32 {
// The module handed to CPaintManagerUI::SetInstance, or the executable when none was given.
HINSTANCE GetWindowModule();
}  // namespace win32
