// Colours compared channel by channel, as tests that read pixels off a screen compare them.
#pragma once

// True when each of red, green and blue of two 0xRRGGBB colours differs by at most `tolerance`.
inline bool ColorNear(unsigned a, unsigned b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}
