// Loads oleacc and oleaut32 from the system folder on first use and calls through to them.
#include "toolkit/win32/AccessibilityLibrary.h"

#include "base/SystemLibrary.h"

namespace {

using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using SysAllocStringLenFn = BSTR(WINAPI*)(const OLECHAR*, UINT);

struct Entries {
    bool tried = false;
    LresultFromObjectFn lresultFromObject = nullptr;
    CreateStdAccessibleObjectFn createStdAccessibleObject = nullptr;
    SysAllocStringLenFn sysAllocStringLen = nullptr;
};

// Calls come from window threads only; the libraries are loaded once and never freed, since
// readers in other processes may still hold objects that live in them.
const Entries& Loaded()
{
    static Entries entries;
    if (!entries.tried) {
        entries.tried = true;
        HMODULE oleaut = LoadSystemLibrary(L"oleaut32.dll");
        HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
        entries.sysAllocStringLen = SystemLibraryEntry<SysAllocStringLenFn>(oleaut, "SysAllocStringLen");
        entries.lresultFromObject = SystemLibraryEntry<LresultFromObjectFn>(oleacc, "LresultFromObject");
        entries.createStdAccessibleObject =
            SystemLibraryEntry<CreateStdAccessibleObjectFn>(oleacc, "CreateStdAccessibleObject");
    }
    return entries;
}

}  // namespace

LRESULT AccessibilityLibrary::LresultFromObject(REFIID riid, WPARAM wParam, LPUNKNOWN object)
{
    const Entries& entries = Loaded();
    return entries.lresultFromObject != nullptr ? entries.lresultFromObject(riid, wParam, object) : 0;
}

HRESULT AccessibilityLibrary::CreateStdAccessibleObject(HWND hwnd, LONG objectId, REFIID riid, void** object)
{
    const Entries& entries = Loaded();
    if (entries.createStdAccessibleObject == nullptr) {
        if (object != nullptr) *object = nullptr;
        return E_FAIL;
    }
    return entries.createStdAccessibleObject(hwnd, objectId, riid, object);
}

BSTR AccessibilityLibrary::SysAllocStringLen(const OLECHAR* text, UINT length)
{
    const Entries& entries = Loaded();
    return entries.sysAllocStringLen != nullptr ? entries.sysAllocStringLen(text, length) : nullptr;
}
