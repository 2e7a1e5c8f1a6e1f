// The system's accessibility libraries (oleacc and oleaut32), loaded on the first call that needs
// them: only a screen reader asks for a window's accessible object, and most runs have none.
#pragma once

#include <windows.h>

#include <oleacc.h>

class AccessibilityLibrary {
public:
    // oleacc's LresultFromObject; 0 (the window answers nothing) when the library cannot be had.
    static LRESULT LresultFromObject(REFIID riid, WPARAM wParam, LPUNKNOWN object);
    // oleacc's CreateStdAccessibleObject; E_FAIL when the library cannot be had.
    static HRESULT CreateStdAccessibleObject(HWND hwnd, LONG objectId, REFIID riid, void** object);
    // oleaut32's SysAllocStringLen: BSTRs go to readers, which free them with oleaut32.
    static BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
};
