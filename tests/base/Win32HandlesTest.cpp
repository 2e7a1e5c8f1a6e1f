// Handle owners close exactly what they own, once; released and borrowed handles stay open.
#include "base/Win32Handles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Checks the win32 owner types by keeping the raw handle next to its owner and asking the system
// about the raw value once the owner has closed, moved or released it. KernelHandleOpen does this
// for kernel handles: GetHandleInformation fails on a closed one. Registry, find and region
// handles are probed with calls of their own kind. Such a probe has to follow the closing
// directly, because the system may give the same value to a new handle.
bool KernelHandleOpen(HANDLE h)
{
    DWORD flags = 0;
    return ::GetHandleInformation(h, &flags) != FALSE;
}

TEST(Win32Handles, OwnersCloseOnScopeExitAndReset)
{
    struct Case {
        const char* what;
        bool viaReset;
    } cases[] = {{"scope exit", false}, {"Reset", true}};
    // In the Reset case the inner checks show that the handle closes at once, not only when the
    // owner's scope ends.
    for (const Case& c : cases) {
        HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ASSERT_TRUE(KernelHandleOpen(raw));
        {
            win32::UniqueKernelHandle owner(raw);
            EXPECT_TRUE(owner.IsValid());
            if (c.viaReset) {
                owner.Reset();
                EXPECT_FALSE(owner.IsValid());
                EXPECT_FALSE(KernelHandleOpen(raw)) << c.what;
            }
        }
        EXPECT_FALSE(KernelHandleOpen(raw)) << c.what;
    }
}

TEST(Win32Handles, ReleaseAndMoveHandOwnershipOn)
{
    HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    win32::UniqueKernelHandle a(raw);
    win32::UniqueKernelHandle b(std::move(a));
    // Reading a after the move is intended: it must be empty, or both owners would close the same
    // handle.
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(b.Get(), raw);
    win32::UniqueKernelHandle c;
    c = std::move(b);
    // Still open after a move construction and a move assignment, so neither step closed the
    // handle on its way from a to c.
    EXPECT_TRUE(KernelHandleOpen(raw));
    // Release empties the owner without closing, which leaves the closing to the test.
    HANDLE released = c.Release();
    EXPECT_FALSE(c.IsValid());
    EXPECT_TRUE(KernelHandleOpen(released));
    ::CloseHandle(released);
}

TEST(Win32Handles, InvalidValuesAreNeverClosed)
{
    // CreateFile and FindFirstFile report failure as INVALID_HANDLE_VALUE, the others as null.
    win32::UniqueFileHandle file(::CreateFileW(L"C:\\no\\such\\file.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(file.IsValid());
    WIN32_FIND_DATAW data{};
    // The folder does not exist, so the owner receives INVALID_HANDLE_VALUE, which is not null;
    // IsValid has to turn down both values.
    win32::UniqueFindHandle none(::FindFirstFileW(L"C:\\no\\such\\folder\\*", &data));
    EXPECT_FALSE(none.IsValid());
    win32::UniqueKernelHandle empty;
    EXPECT_FALSE(empty);
}

TEST(Win32Handles, RegistryFindAndGdiOwners)
{
    HKEY rawKey = nullptr;
    // Opens the key if an interrupted run left it behind, so the test can be repeated.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\ToolkitHandleTest", 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &rawKey, nullptr),
              ERROR_SUCCESS);
    {
        win32::UniqueRegKey key(rawKey);
        const DWORD value = 5;
        // Succeeds while the owner lives, so the failure of the same call after the scope comes
        // from the closing.
        EXPECT_EQ(::RegSetValueExW(key.Get(), L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
                  ERROR_SUCCESS);
    }
    EXPECT_NE(::RegSetValueExW(rawKey, L"w", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), 2), ERROR_SUCCESS)
        << "key still open after its owner went";
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\ToolkitHandleTest");

    WIN32_FIND_DATAW data{};
    HANDLE rawFind = ::FindFirstFileW(L"C:\\windows\\*", &data);
    ASSERT_NE(rawFind, INVALID_HANDLE_VALUE);
    {
        win32::UniqueFindHandle find(rawFind);
    }
    // A directory listing has at least one more entry after the first, so FALSE here means a
    // closed search and not an exhausted one.
    EXPECT_FALSE(::FindNextFileW(rawFind, &data));

    HRGN rawRegion = ::CreateRectRgn(0, 0, 4, 4);
    EXPECT_EQ(::GetObjectType(rawRegion), static_cast<DWORD>(OBJ_REGION));
    {
        win32::UniqueRegion region(rawRegion);
    }
    // GetObjectType returns 0 for a value that is no longer a GDI object.
    EXPECT_EQ(::GetObjectType(rawRegion), 0u);

    // WinINet gives no sure sign of a closed handle (Wine still accepts options on one): the owner
    // is shown to hold a working session and to give it up; the fetch's tests close through it.
    win32::UniqueInternetHandle session(
        ::InternetOpenA("Win32HandlesTest", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    ASSERT_TRUE(session.IsValid());
    DWORD limit = 1000;
    // Only sets an option on the session, so no connection is made.
    EXPECT_TRUE(::InternetSetOptionA(session.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &limit, sizeof limit));
    HINTERNET released = session.Release();
    EXPECT_FALSE(session.IsValid());
    EXPECT_TRUE(::InternetCloseHandle(released));
}

TEST(Win32Handles, SelectedObjectPutsThePreviousOneBack)
{
    win32::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc.IsValid());
    // Declared after dc and therefore destroyed before it. By then SelectedObject has put the old
    // bitmap back, which matters because GDI does not delete a bitmap that is still selected into
    // a device context.
    win32::UniqueBitmap bitmap(::CreateCompatibleBitmap(dc.Get(), 2, 2));
    // A new memory device context already holds a default bitmap; this is the one that must
    // return.
    HGDIOBJ before = ::GetCurrentObject(dc.Get(), OBJ_BITMAP);
    {
        win32::SelectedObject selected(dc.Get(), bitmap.Get());
        EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), before);
}

}  // namespace
