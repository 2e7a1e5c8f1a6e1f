// Fuzz target for the configuration text: any bytes, parsed as the body the server might send.
#include "offer/RemoteConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fetched buffer is always NUL-terminated; the parse must stop there.
    std::string body(reinterpret_cast<const char*>(data), size);
    bool showCoupon = false;
    float price = 0.0f;
    ApplyConfigText(body.c_str(), showCoupon, price);

    // Trimming twice changes nothing more.
    std::string once = body;
    Trim(once);
    std::string twice = once;
    if (Trim(twice) != once) std::abort();
    return 0;
}
