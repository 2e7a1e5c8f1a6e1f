// Window shadows: the program only initialises them and never creates one.
#pragma once

#include <windows.h>

class CWndShadow {
public:
    // Records the module for shadows made later; true when a module was given.
    static bool Initialize(HINSTANCE instance);
    static HINSTANCE GetInstance() { return s_hInstance; }

private:
    static HINSTANCE s_hInstance;
};
