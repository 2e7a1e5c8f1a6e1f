// A screen reader's view of a running program, from another process: walks the accessible tree
// of a window found by its class, presses a button through its default action, or records the
// WinEvents the window raises. Output is UTF-8, one line per object or event, tab-separated;
// a backslash, tab, carriage return or line feed within a text is written as \\, \t, \r or \n.
//
//   AccessibleProbe tree   <window class>            "window" line, then one line per child
//   AccessibleProbe do     <window class> <name>     the default action of the button so named
//   AccessibleProbe events <window class> <ms>       every event of the window's process for ms
#include <windows.h>

#include <oleacc.h>

#include "tests/support/ChildVariant.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

void Print(const std::wstring& line)
{
    std::wstring text = line + L"\n";
    int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring Escaped(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'\t': out += L"\\t"; break;
        case L'\r': out += L"\\r"; break;
        case L'\n': out += L"\\n"; break;
        default: out += c;
        }
    }
    return out;
}

std::wstring Hex(HRESULT hr)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

HWND WaitForWindow(const wchar_t* windowClass)
{
    for (int i = 0; i < 200; ++i) {
        HWND hwnd = ::FindWindowW(windowClass, nullptr);
        if (hwnd && ::IsWindowVisible(hwnd)) return hwnd;
        ::Sleep(50);
    }
    return nullptr;
}

std::wstring Text(IAccessible* acc, long id, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*))
{
    BSTR text = nullptr;
    std::wstring result;
    if (SUCCEEDED((acc->*get)(ChildVariant(id), &text)) && text) result.assign(text, ::SysStringLen(text));
    ::SysFreeString(text);
    return Escaped(result);
}

std::wstring RoleName(long role)
{
    switch (role) {
    case ROLE_SYSTEM_PUSHBUTTON: return L"pushbutton";
    case ROLE_SYSTEM_STATICTEXT: return L"statictext";
    case ROLE_SYSTEM_PROGRESSBAR: return L"progressbar";
    case ROLE_SYSTEM_CLIENT: return L"client";
    case ROLE_SYSTEM_WINDOW: return L"window";
    default: return L"role" + std::to_wstring(role);
    }
}

std::wstring StateNames(long state)
{
    struct Flag {
        long bit;
        const wchar_t* name;
    } flags[] = {{STATE_SYSTEM_FOCUSED, L"focused"},
                 {STATE_SYSTEM_FOCUSABLE, L"focusable"},
                 {STATE_SYSTEM_INVISIBLE, L"invisible"},
                 {STATE_SYSTEM_UNAVAILABLE, L"unavailable"}};
    std::wstring names;
    for (const Flag& f : flags) {
        if ((state & f.bit) == 0) continue;
        if (!names.empty()) names += L"|";
        names += f.name;
    }
    return names.empty() ? L"-" : names;
}

std::wstring Describe(IAccessible* acc, long id)
{
    VARIANT role, state;
    ::VariantInit(&role);
    ::VariantInit(&state);
    acc->get_accRole(ChildVariant(id), &role);
    acc->get_accState(ChildVariant(id), &state);
    long x = 0, y = 0, cx = 0, cy = 0;
    std::wstring where = L"-";
    if (acc->accLocation(&x, &y, &cx, &cy, ChildVariant(id)) == S_OK)
        where =
            std::to_wstring(x) + L"," + std::to_wstring(y) + L"," + std::to_wstring(cx) + L"," + std::to_wstring(cy);
    std::wstring value = Text(acc, id, &IAccessible::get_accValue);
    return std::to_wstring(id) + L"\t" + RoleName(role.vt == VT_I4 ? role.lVal : -1) + L"\t" +
           Text(acc, id, &IAccessible::get_accName) + L"\t" + (value.empty() ? L"-" : value) + L"\t" +
           StateNames(state.vt == VT_I4 ? state.lVal : 0) + L"\t" + where + L"\t" +
           Text(acc, id, &IAccessible::get_accDescription);
}

IAccessible* ClientObject(HWND hwnd)
{
    IAccessible* acc = nullptr;
    HRESULT hr = ::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                              reinterpret_cast<void**>(&acc));
    if (FAILED(hr) || !acc) {
        Print(L"error\tAccessibleObjectFromWindow\t" + Hex(hr));
        return nullptr;
    }
    return acc;
}

int Tree(HWND hwnd)
{
    IAccessible* acc = ClientObject(hwnd);
    if (!acc) return 2;
    long count = 0;
    acc->get_accChildCount(&count);
    Print(L"window\t" + Describe(acc, CHILDID_SELF));
    for (long id = 1; id <= count; ++id) Print(Describe(acc, id));
    acc->Release();
    return 0;
}

int DoDefaultAction(HWND hwnd, const std::wstring& name)
{
    IAccessible* acc = ClientObject(hwnd);
    if (!acc) return 2;
    long count = 0;
    acc->get_accChildCount(&count);
    int code = 3;
    for (long id = 1; id <= count; ++id) {
        // A text may carry a button's words too (the window title does).
        VARIANT role;
        ::VariantInit(&role);
        acc->get_accRole(ChildVariant(id), &role);
        if (role.vt != VT_I4 || role.lVal != ROLE_SYSTEM_PUSHBUTTON) continue;
        if (Text(acc, id, &IAccessible::get_accName) != name) continue;
        HRESULT hr = acc->accDoDefaultAction(ChildVariant(id));
        Print(L"action\t" + std::to_wstring(id) + L"\t" + Hex(hr));
        code = SUCCEEDED(hr) ? 0 : 4;
        break;
    }
    if (code == 3) Print(L"error\tno button named so");
    acc->Release();
    return code;
}

DWORD g_start = 0;

const wchar_t* EventName(DWORD event)
{
    switch (event) {
    case EVENT_OBJECT_FOCUS: return L"focus";
    case EVENT_OBJECT_SHOW: return L"show";
    case EVENT_OBJECT_HIDE: return L"hide";
    case EVENT_OBJECT_VALUECHANGE: return L"value";
    case EVENT_OBJECT_NAMECHANGE: return L"name";
    default: return nullptr;
    }
}

struct Heard {
    DWORD tick;
    DWORD event;
    HWND hwnd;
    LONG idChild;
};
std::vector<Heard> g_heard;

// Only noted here: asking the program about the event now would let the next events arrive inside
// those calls, and be written before this one.
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD)
{
    if (EventName(event) && idObject == OBJID_CLIENT) g_heard.push_back({::GetTickCount(), event, hwnd, idChild});
}

void Report(const Heard& heard)
{
    const DWORD event = heard.event;
    const HWND hwnd = heard.hwnd;
    const LONG idObject = OBJID_CLIENT;
    const LONG idChild = heard.idChild;
    const wchar_t* name = EventName(event);
    wchar_t windowClass[64] = {};
    ::GetClassNameW(hwnd, windowClass, 64);
    // What a reader would say: the object's name, and the value for a value change.
    std::wstring said;
    IAccessible* acc = nullptr;
    VARIANT child;
    ::VariantInit(&child);
    if (SUCCEEDED(::AccessibleObjectFromEvent(hwnd, idObject, idChild, &acc, &child)) && acc) {
        long id = child.vt == VT_I4 ? child.lVal : CHILDID_SELF;
        said =
            Text(acc, id, event == EVENT_OBJECT_VALUECHANGE ? &IAccessible::get_accValue : &IAccessible::get_accName);
        acc->Release();
    }
    Print(std::to_wstring(heard.tick - g_start) + L"\t" + name + L"\t" + windowClass + L"\t" +
          std::to_wstring(idChild) + L"\t" + said);
}

int Events(HWND hwnd, DWORD ms)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    HWINEVENTHOOK hook =
        ::SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_VALUECHANGE, nullptr, OnEvent, pid, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) {
        Print(L"error\tSetWinEventHook");
        return 2;
    }
    g_start = ::GetTickCount();
    Print(L"listening");
    while (::GetTickCount() - g_start < ms) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        // Events that come in meanwhile join the end of the list.
        for (size_t i = 0; i < g_heard.size(); ++i) {
            const Heard heard = g_heard[i];
            Report(heard);
        }
        g_heard.clear();
    }
    ::UnhookWinEvent(hook);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        Print(L"usage: AccessibleProbe tree|do|events <window class> [name|ms]");
        return 1;
    }
    ::CoInitialize(nullptr);
    const std::wstring command = argv[1];
    int code = 1;
    HWND hwnd = WaitForWindow(argv[2]);
    if (!hwnd) {
        Print(L"error\tno window");
        code = 2;
    } else if (command == L"tree") {
        code = Tree(hwnd);
    } else if (command == L"do" && argc >= 4) {
        code = DoDefaultAction(hwnd, argv[3]);
    } else if (command == L"events" && argc >= 4) {
        code = Events(hwnd, static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    }
    ::CoUninitialize();
    return code;
}
