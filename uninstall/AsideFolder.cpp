// The administrators-only folder for files in use, made and checked through its own handle.
#include "uninstall/AsideFolder.h"

#include "base/RealPath.h"

#include <ntsecapi.h>
#include <sddl.h>

namespace {

// Folders and files inside inherit the same two entries; nothing comes from the volume's root.
const wchar_t* const kAsideSecurity = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
const wchar_t* const kAsideNamePrefix = L"Mendara-removed-";
// A name of 64 random bits that already exists is a squatter's or chance's: a few more tries.
const int kNameAttempts = 8;

std::wstring RandomName()
{
    unsigned char bits[8] = {};
    if (!RtlGenRandom(bits, sizeof bits)) return std::wstring();
    std::wstring name = kAsideNamePrefix;
    const wchar_t* const digits = L"0123456789abcdef";
    for (unsigned char bit : bits) {
        name += digits[bit >> 4];
        name += digits[bit & 15];
    }
    return name;
}

const DWORD kLook = READ_CONTROL | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Deletes the empty folder at `verbatimPath` through a handle of its own.
void RemoveEmptyFolder(const std::wstring& verbatimPath)
{
    win32::UniqueFileHandle folder = OpenNotFollowing(verbatimPath, DELETE | SYNCHRONIZE, kShareAll);
    if (folder) DeleteThroughHandle(folder.Get());
}

}  // namespace

const wchar_t* AsideFolder::NamePrefix()
{
    return kAsideNamePrefix;
}

bool AsideFolder::Create(const std::wstring& volumeRoot, const FolderSecurity& security)
{
    m_root = volumeRoot;
    m_path.clear();
    m_moved = 0;
    // 1. Nothing on a volume is safer than its root.
    {
        win32::UniqueFileHandle root = OpenNotFollowing(volumeRoot, kLook, kShareAll);
        if (!root || security.WhyChangeable(root.Get(), volumeRoot, true) != nullptr) return false;
    }

    // 2. A fresh folder, with its security given at creation: there is no moment at which it
    //    has any other.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAsideSecurity, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    std::wstring path;
    bool made = false;
    for (int attempt = 0; attempt < kNameAttempts && !made; ++attempt) {
        const std::wstring name = RandomName();
        if (name.empty()) break;
        path = volumeRoot + name;
        made = CreateDirectoryW(path.c_str(), &attributes) != FALSE;
        if (!made && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    LocalFree(descriptor);
    if (!made) return false;

    // 3. Held from now on: nobody may delete or rename it while the handle is open. Then judged
    //    as the system reports it, through that handle.
    m_folder = OpenNotFollowing(path, FILE_LIST_DIRECTORY | FILE_TRAVERSE | kLook, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!m_folder || security.WhyChangeable(m_folder.Get(), path, false) != nullptr) {
        m_folder.Reset();
        RemoveEmptyFolder(path);
        return false;
    }
    m_path = path;
    return true;
}

AsideFolder::Move AsideFolder::MoveIn(HANDLE file, const std::wstring& name)
{
    if (!m_folder) return Move::Failed;
    const Renamed renamed = RenameThroughHandles(file, m_folder.Get(), name);
    if (renamed == Renamed::Done) ++m_moved;
    if (renamed == Renamed::NameTaken) return Move::NameTaken;
    return renamed == Renamed::Done ? Move::Moved : Move::Failed;
}

void AsideFolder::Release()
{
    m_folder.Reset();
    if (m_moved == 0 && !m_path.empty()) RemoveEmptyFolder(m_path);
}
