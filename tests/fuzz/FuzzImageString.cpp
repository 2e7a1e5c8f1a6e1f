// Fuzz target for image strings and the UTF-8 conversion in front of them.
#include "toolkit/core/ImageString.h"
#include "base/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring value = Utf8ToWide(bytes);
    // Decoded text re-encodes and decodes to itself.
    if (Utf8ToWide(WideToUtf8(value)) != value) std::abort();

    const TImageStringUI image = ParseImageString(value);
    // Without a quote no item can be read, so the whole value is the file name.
    if (value.find(L'\'') == std::wstring::npos && image.sFile != value) std::abort();
    if (image.sFile.size() > value.size()) std::abort();
    return 0;
}
