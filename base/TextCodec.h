// The program's one text codec: UTF-8 to and from wide text (the toolkit's strings, the log's
// lines), and ASCII case-blind comparison. Portable; the code-page conversions that need the
// system are the system helpers' (WideToAnsi, AnsiToWide).
#pragma once

#include <string>
#include <string_view>

// UTF-8 to wide text (UTF-16 where wchar_t has 16 bits, UTF-32 elsewhere). Every ill-formed
// sequence (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short)
// becomes one U+FFFD per maximal bad subpart; nothing past the input is read.
std::wstring Utf8ToWide(std::string_view text);

// Wide text to UTF-8. A lone surrogate or a value beyond U+10FFFF becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);

// Equal when the two texts differ at most in the case of ASCII letters.
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);
bool EqualsNoCaseAscii(std::wstring_view a, std::wstring_view b);
