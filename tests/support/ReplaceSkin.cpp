// Replaces the skin a built program carries (resource SKINDATA of type ZIPRES, zh-CN) with the
// bytes of a file, for tests of a program whose skin cannot give its windows' layouts.
// Usage: ReplaceSkin <program.exe> <file>. Exit code 0 when the program was rewritten, 1 when
// not, 2 on wrong arguments.
#include <windows.h>

#include <cstdio>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ReplaceSkin <program.exe> <file>\n");
        return 2;
    }
    HANDLE file = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::vector<char> bytes(GetFileSize(file, nullptr));
    DWORD read = 0;
    const BOOL got = bytes.empty() || ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    if (!got || read != bytes.size()) return 1;
    HANDLE update = BeginUpdateResourceW(argv[1], FALSE);
    if (update == nullptr) return 1;
    const WORD language = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
    if (!UpdateResourceW(update, L"ZIPRES", L"SKINDATA", language, bytes.data(), static_cast<DWORD>(bytes.size()))) {
        EndUpdateResourceW(update, TRUE);
        return 1;
    }
    return EndUpdateResourceW(update, FALSE) ? 0 : 1;
}
