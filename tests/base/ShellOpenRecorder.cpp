// Test helper started through the shell: records its working folder and arguments into the file
// named by its first argument (written aside, then renamed, so a reader never sees half of it).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (__argc < 2) return 2;
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, folder);
    std::string record = std::string(folder) + "\n";
    for (int i = 2; i < __argc; ++i) record += std::string(__argv[i]) + "\n";

    const std::string target = __argv[1];
    const std::string aside = target + ".part";
    FILE* file = std::fopen(aside.c_str(), "wb");
    if (file == nullptr) return 3;
    std::fwrite(record.data(), 1, record.size(), file);
    std::fclose(file);
    return ::MoveFileA(aside.c_str(), target.c_str()) ? 0 : 4;
}
