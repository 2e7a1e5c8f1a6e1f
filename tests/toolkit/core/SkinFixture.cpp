// Fixtures for the toolkit core tests.
#include "tests/toolkit/core/SkinFixture.h"

#include "tools/skin-kit/ZipWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> MakePng(int width, int height, const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(argb.size() * 4);
    for (uint32_t c : argb) {
        rgba.push_back(uint8_t(c >> 16));
        rgba.push_back(uint8_t(c >> 8));
        rgba.push_back(uint8_t(c));
        rgba.push_back(uint8_t(c >> 24));
    }
    std::vector<uint8_t> png;
    stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

void RecordingTextRasterizer::RasterizeText(const std::wstring& text, const TFontInfoUI& font, Size box,
                                            unsigned format, CoverageMask& coverage)
{
    calls.push_back({text, font, box, format});
    coverage.width = box.cx;
    coverage.height = box.cy;
    coverage.alpha.assign(static_cast<size_t>(box.cx) * box.cy, 255);
}

ScopedSkin::ScopedSkin(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries)
    : m_zip(WriteStoredZip(entries))
{
    CPaintManagerUI::Term();
    CPaintManagerUI::SetResourceZip(m_zip.data(), static_cast<unsigned>(m_zip.size()));
}

ScopedSkin::~ScopedSkin()
{
    CPaintManagerUI::Term();
}
