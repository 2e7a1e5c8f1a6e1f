// Whether a shortcut is one the product made: one that leads into the judged installation
// folder. Any other shortcut of the same name, or in the product's Start-menu folder, is the
// user's or another program's, and stays.
#pragma once

#include <windows.h>

#include <string>

// Why the shortcut file open as `file` (with the right to read it) is not the product's, read
// through that handle: nullptr when it is, a shell link whose targets all lie below
// `installFolder` (the accepted installation folder's real path; empty when none was accepted).
const char* WhyNotTheProductsShortcut(HANDLE file, const std::wstring& installFolder);
