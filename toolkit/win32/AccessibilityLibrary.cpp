// Loads oleacc and oleaut32 from the system folder on first use and calls through to them.
#include "toolkit/win32/AccessibilityLibrary.h"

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

// Only from the system folder, never from the program's or the current folder.
HMODULE LoadSystemLibrary(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    size_t at = length;
    if (path[at - 1] != L'\\') path[at++] = L'\\';
    for (const wchar_t* c = name; *c != L'\0'; ++c) {
        if (at + 1 >= MAX_PATH) return nullptr;
        path[at++] = *c;
    }
    path[at] = L'\0';
    return ::LoadLibraryW(path);
}

template <typename Fn>
Fn Entry(HMODULE module, const char* name)
{
    if (module == nullptr) return nullptr;
    // Through a plain function pointer: FARPROC and the entry's type differ only in signature.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

// Calls come from window threads only; the libraries are loaded once and never freed, since
// readers in other processes may still hold objects that live in them.
const Entries& Loaded()
{
    static Entries entries;
    if (!entries.tried) {
        entries.tried = true;
        HMODULE oleaut = LoadSystemLibrary(L"oleaut32.dll");
        HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
        entries.sysAllocStringLen = Entry<SysAllocStringLenFn>(oleaut, "SysAllocStringLen");
        entries.lresultFromObject = Entry<LresultFromObjectFn>(oleacc, "LresultFromObject");
        entries.createStdAccessibleObject = Entry<CreateStdAccessibleObjectFn>(oleacc, "CreateStdAccessibleObject");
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
