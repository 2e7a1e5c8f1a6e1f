// The protected-folder rule's table of paths, shared by the host's run (with a case folding of its
// own) and the run under Wine (with the system's).
#pragma once

#include "uninstall/ProtectedFolderRule.h"

#include <vector>

namespace uninstall_test {

struct ProtectedFolderCase {
    const wchar_t* path;
    bool refused;
};

// The folders the table is judged against; "PC1" stands for this computer's own name.
inline ProtectedFolders CaseFolders()
{
    ProtectedFolders guarded;
    guarded.folders = {L"C:\\Program Files",
                       L"C:\\users\\me",
                       L"C:\\users\\me\\Desktop",
                       L"C:\\users\\me\\Temp\\",
                       L"\\\\fs\\home\\me",
                       L"C:\\users\\J\u00fcrgen",
                       L"C:\\users\\\u0410\u043d\u0434\u0440\u0435\u0439",
                       L"C:\\users\\\u0395\u03bb\u03ad\u03bd\u03b7"};
    guarded.trees = {L"C:\\windows"};
    guarded.computerNames = {L"PC1", L"pc1.example.org"};
    return guarded;
}

inline std::vector<ProtectedFolderCase> ProtectedFolderCases()
{
    return {
        // Not an absolute folder.
        {L"", true},
        {L"relative\\folder", true},
        {L"C:", true},
        {L"C:folder", true},
        {L"\\folder", true},
        {L"\\\\fs", true},
        {L"C:\\Apps\\..\\..\\Apps", true},
        {L"C:\\Apps\\...\\x", true},
        {L"\u00c4:\\Apps", true},
        // Device and volume paths that reach no drive's folder.
        {L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\Apps", true},
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\Apps", true},
        {L"\\\\.\\pipe\\Apps", true},
        {L"\\\\.\\C:", true},
        // Roots.
        {L"C:\\", true},
        {L"c:/", true},
        {L"\\\\fs\\home", true},
        {L"\\\\fs\\home\\", true},
        {L"\\\\localhost\\C$", true},
        // Guarded folders, however written.
        {L"C:\\Windows", true},
        {L"c:\\WINDOWS\\", true},
        {L"C:\\Windows\\.", true},
        {L"C:\\Windows.", true},
        {L"C:\\Windows \\", true},
        {L"C:\\Apps\\..\\Windows", true},
        {L"C:/Program Files/", true},
        {L"C:\\users\\me\\Temp", true},
        {L"\\\\fs\\home\\me", true},
        // In another case, for every script.
        {L"C:\\USERS\\J\u00dcRGEN", true},
        {L"c:\\users\\j\u00fcrgen\\", true},
        {L"C:\\users\\\u0410\u041d\u0414\u0420\u0415\u0419", true},
        {L"C:\\users\\\u0430\u043d\u0434\u0440\u0435\u0439\\", true},
        {L"C:\\users\\\u0395\u039b\u0388\u039d\u0397", true},
        {L"C:\\PROGRAM FILES", true},
        // The verbatim, device and share forms of a local drive's folders.
        {L"\\\\?\\C:\\Windows\\Fonts", true},
        {L"\\\\.\\c:\\users\\me", true},
        {L"\\??\\C:\\Program Files", true},
        {L"\\\\?\\UNC\\localhost\\C$\\Windows", true},
        {L"\\\\?\\unc\\LOCALHOST\\c$\\users\\J\u00dcRGEN\\", true},
        {L"\\\\localhost\\c$\\users\\me", true},
        {L"\\\\127.0.0.1\\c$\\users\\me\\Desktop", true},
        {L"\\\\PC1\\C$\\Program Files", true},
        {L"\\\\anyserver\\C$\\Windows\\System32", true},
        {L"\\\\?\\UNC\\fs\\home\\me", true},
        {L"\\\\localhost\\c$\\users", true},
        // Any other share of this computer may lead to any of its folders.
        {L"\\\\localhost\\Users\\me", true},
        {L"\\\\LOCALHOST.\\Users\\me", true},
        {L"\\\\127.0.0.1\\data\\Mendara", true},
        {L"\\\\127.1\\data\\Mendara", true},
        {L"\\\\0x7f000001\\data\\Mendara", true},
        {L"\\\\2130706433\\data\\Mendara", true},
        {L"\\\\[::1]\\data\\Mendara", true},
        {L"\\\\0--1.ipv6-literal.net\\data\\Mendara", true},
        {L"\\\\0--ffff-7f00-1.ipv6-literal.net\\data\\Mendara", true},
        {L"\\\\0-0-0-0-0-ffff-127.0.0.2s4.ipv6-literal.net\\data\\Mendara", true},
        {L"\\\\pc1\\data\\Mendara", true},
        {L"\\\\PC1.example.org\\data\\Mendara", true},
        // Folders that hold a guarded one.
        {L"C:\\users", true},
        {L"C:\\users\\me\\Temp\\..", true},
        {L"\\\\fs\\home\\me\\..", true},
        // Inside a guarded tree, however deep.
        {L"C:\\windows\\Fonts", true},
        {L"C:\\Windows\\system32\\drivers\\etc\\", true},
        {L"c:/windows/temp/Mendara", true},
        {L"C:\\WINDOWS\\\u00dcBER", true},
        // Streams and devices.
        {L"C:\\x::$INDEX_ALLOCATION", true},
        {L"C:\\Apps\\Mendara::$INDEX_ALLOCATION\\", true},
        {L"C:\\Apps\\Mendara:stream", true},
        {L"C:\\Apps:x\\Mendara", true},
        {L"\\\\fs:1\\home\\apps", true},
        {L"C:\\Apps\\NUL", true},
        {L"C:\\Apps\\con.txt\\x", true},
        {L"C:\\Apps\\COM1", true},
        {L"C:\\Apps\\lpt9 .log", true},
        {L"C:\\Apps\\conin$", true},
        // Ordinary installation folders, inside guarded ones or beside them.
        {L"C:\\Program Files\\Mendara", false},
        {L"C:/Program Files//Mendara/./", false},
        {L"C:\\users\\me\\Temp\\build", false},
        {L"C:\\users\\me\\Desktop\\Mendara\\", false},
        {L"C:\\users\\other", false},
        {L"C:\\users\\J\u00fcrgen\\AppData\\Local\\Programs\\Mendara", false},
        {L"C:\\users\\Jurgen", false},
        {L"C:\\users\\\u0410\u043d\u0434\u0440\u0435\u0439-2", false},
        {L"\\\\fs\\home\\apps\\Mendara", false},
        {L"\\\\?\\UNC\\fs\\home\\apps\\Mendara", false},
        {L"\\\\localhost\\c$\\Program Files\\Mendara", false},
        {L"\\\\?\\C:\\Program Files\\Mendara", false},
        {L"\\\\.\\C:\\Apps", false},
        {L"\\\\128.0.0.1\\data\\Mendara", false},
        {L"\\\\0--2.ipv6-literal.net\\data\\Mendara", false},
        {L"\\\\1--1.ipv6-literal.net\\data\\Mendara", false},
        {L"\\\\0x80000001\\data\\Mendara", false},
        {L"\\\\pc12\\data\\Mendara", false},
        {L"D:\\Mendara", false},
        {L"C:\\Windows2", false},
        {L"C:\\Program", false},
        {L"C:\\Apps\\Old\\..\\Mendara", false},
        {L"C:\\WindowsApps\\Mendara", false},
        {L"C:\\Apps\\COM10", false},
        {L"C:\\Apps\\console", false},
        {L"C:\\Apps\\NULL", false},
    };
}

}  // namespace uninstall_test
