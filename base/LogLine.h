// One line of the uninstall log: local time, thread and text, as UTF-8. Portable, no Windows.
#pragma once

#include <string>

// The local time a line is written, to the millisecond.
struct LogTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// "2026-12-18 16:07:49.123 worker <text>\r\n". The text is UTF-8 and is written as it is, except
// that control characters, which would break the line or hide what follows, appear as "<0A>".
std::string FormatLogLine(const LogTime& time, const char* thread, const std::string& text);

// A text that others wrote (the command line), made inert for the log: every character to which a
// command shell gives a meaning (& | < > ^ % ! " ' ` ( ) ; $ =, and "<" of the escapes themselves)
// appears as "<26>", so that the log, whatever it is made to be, runs nothing. UTF-8 stays as it is.
std::string InertLogText(const std::string& text);
