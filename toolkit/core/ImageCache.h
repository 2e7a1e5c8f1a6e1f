// The decoded images of one window, by file name; a name that failed once is not tried again.
#pragma once

#include <map>
#include <memory>
#include <string>

struct TImageInfoUI;

class ImageCache {
public:
    ImageCache();
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The image of a file of the skin archive, else of a loose file; null when neither can be
    // read and decoded.
    const TImageInfoUI* Get(const std::wstring& fileName);

private:
    std::map<std::wstring, std::unique_ptr<TImageInfoUI>> m_images;  // null entry: failed once
};
