// Rounding between layout units and device pixels, in integers so that it is exact.
#include "toolkit/core/DisplayScale.h"

namespace {
// Division rounding towards minus infinity, for coordinates left of or above the origin too.
long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
}  // namespace

int DisplayScale::ToDevice(int value) const
{
    if (IsBase()) return value;
    return SaturateInt(FloorDiv((long long)value * m_nDpi + kBaseDpi / 2, kBaseDpi));
}

int DisplayScale::ToLayout(int device) const
{
    if (IsBase()) return device;
    // The largest x with ToDevice(x) <= device: x * dpi + 48 < (device + 1) * 96.
    return SaturateInt(FloorDiv((long long)device * kBaseDpi + kBaseDpi / 2 - 1, m_nDpi));
}

Rect DisplayScale::CoverLayout(const Rect& device) const
{
    if (IsBase() || device.IsEmpty()) return device;
    return {ToLayout(device.left), ToLayout(device.top), SaturateInt((long long)ToLayout(device.right - 1) + 1),
            SaturateInt((long long)ToLayout(device.bottom - 1) + 1)};
}

int DisplayScale::ImageFactor() const
{
    for (int factor = 1; factor < kLargestImageFactor; ++factor)
        if (m_nDpi <= kBaseDpi * static_cast<unsigned>(factor)) return factor;
    return kLargestImageFactor;
}

std::wstring DisplayScale::ImageFileAt(const std::wstring& file, int factor)
{
    if (factor <= 1) return file;
    const size_t dot = file.find_last_of(L'.');
    const size_t slash = file.find_last_of(L"\\/");
    const std::wstring suffix = L"@" + std::to_wstring(factor) + L"x";
    // A name without an extension (or a dot only in a folder name) takes the suffix at its end.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return file + suffix;
    return file.substr(0, dot) + suffix + file.substr(dot);
}
