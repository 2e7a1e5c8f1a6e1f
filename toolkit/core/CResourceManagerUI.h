// The skin resources every window of the process shares: the module, the folder of loose files,
// the skin archive, and how names reach the archive and loose files are read. Each window's paint
// manager reads through the one instance of the process.
#pragma once

#include "toolkit/core/ZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CResourceManagerUI {
public:
    // How a wide file name becomes the narrow archive name (the window layer converts through
    // the ANSI code page); the default accepts ASCII names only.
    using NarrowNameConverter = std::optional<std::string> (*)(std::wstring_view name);
    // Reads a file relative to the current folder, for images missing from the archive.
    using LooseFileReader = std::optional<std::vector<uint8_t>> (*)(std::wstring_view path);

    CResourceManagerUI() = default;
    CResourceManagerUI(const CResourceManagerUI&) = delete;
    CResourceManagerUI& operator=(const CResourceManagerUI&) = delete;

    // The resources of the process, made on first use.
    static CResourceManagerUI& Shared();

    void SetInstance(void* hInstance) { m_hInstance = hInstance; }
    void* GetInstance() const { return m_hInstance; }
    void SetResourcePath(const wchar_t* path);
    const std::wstring& GetResourcePath() const { return m_sResourcePath; }

    // Copies and opens the archive; once one is open, later calls change nothing. True when an
    // archive is open afterwards.
    bool SetResourceZip(const void* data, unsigned size);
    // Opens the archive where it lies, without a copy, as SetResourceZip does otherwise: the bytes
    // must stay until Term, as a loaded module's resource does.
    bool OpenResourceZipInPlace(const void* data, unsigned size);
    const ZipArchive* GetResourceZip() const;
    // Releases the archive.
    void Term();

    void SetNarrowNameConverter(NarrowNameConverter converter) { m_pNarrow = converter; }
    // None by default.
    void SetLooseFileReader(LooseFileReader reader) { m_pLooseReader = reader; }
    // A file of the archive by name ("\" taken as "/", letters compared without case), when its
    // size lies in [minSize, maxSize].
    std::optional<std::vector<uint8_t>> LoadResourceFile(std::wstring_view name, size_t minSize, size_t maxSize) const;
    // A file relative to the current folder, through the loose-file reader when one is set.
    std::optional<std::vector<uint8_t>> LoadLooseFile(std::wstring_view path) const;

private:
    void* m_hInstance = nullptr;
    std::wstring m_sResourcePath;
    std::vector<uint8_t> m_archiveBytes;  // empty for an archive opened in place
    std::optional<ZipArchive> m_archive;  // reads m_archiveBytes, or the bytes handed in, in place
    NarrowNameConverter m_pNarrow = nullptr;
    LooseFileReader m_pLooseReader = nullptr;
};
