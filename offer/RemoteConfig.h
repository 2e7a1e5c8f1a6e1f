// The remote configuration's text format: which lines count and how the two values are read.
// Pure functions over text, so the same rules run on the host, in the fuzzer and in the program.
#pragma once

#include <string>

// Removes leading, then trailing, characters of " \n\r\t" in place and returns the same text.
std::string& Trim(std::string& text);

// Applies the entries of a configuration body to the two offer settings. The body ends at its
// first NUL; null applies nothing. Only entries inside a "[config]" ... "[configEnd]" section count;
// "showcoupon" sets showCoupon to (integer != 0), "uninstprice" sets uninstallPrice. A later entry
// wins; anything unrecognised leaves the settings as they are.
void ApplyConfigText(const char* body, bool& showCoupon, float& uninstallPrice);

// The number readings the entries use, whatever the process's locale. Both skip leading white
// space and stop at the first character that cannot continue the number; no number gives 0.
// The integer saturates instead of wrapping, so a huge value stays non-zero.
long ReadConfigInteger(const char* text);
double ReadConfigReal(const char* text);
