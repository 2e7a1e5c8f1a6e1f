// The per-window image cache: archive first, then the loose file, decoded once.
#include "toolkit/core/ImageCache.h"

#include "toolkit/core/CResourceManagerUI.h"
#include "toolkit/core/PngDecoder.h"

#include <cstdint>
#include <optional>
#include <vector>

ImageCache::ImageCache() = default;
ImageCache::~ImageCache() = default;

const TImageInfoUI* ImageCache::Get(const std::wstring& fileName)
{
    if (fileName.empty()) return nullptr;
    auto it = m_images.find(fileName);
    if (it != m_images.end()) return it->second.get();
    // One attempt per name: a failure is remembered and not retried.
    std::optional<std::vector<uint8_t>> bytes = CResourceManagerUI::Shared().LoadResourceFile(fileName, 1, SIZE_MAX);
    if (!bytes) bytes = CResourceManagerUI::Shared().LoadLooseFile(fileName);
    std::unique_ptr<TImageInfoUI> image;
    if (bytes && !bytes->empty()) {
        std::optional<TImageInfoUI> decoded = DecodeImage(bytes->data(), bytes->size());
        if (decoded) image = std::make_unique<TImageInfoUI>(std::move(*decoded));
    }
    const TImageInfoUI* result = image.get();
    m_images.emplace(fileName, std::move(image));
    return result;
}
