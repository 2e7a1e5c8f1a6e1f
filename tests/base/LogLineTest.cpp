// The uninstall log's line format: the time and thread prefix, and texts kept whole on one line.
#include "base/LogLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

LogTime At(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    LogTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.millisecond = millisecond;
    return time;
}

TEST(LogLineTest, FormatsTimeThreadAndText)
{
    const LogTime time = At(2026, 3, 7, 9, 5, 4, 21);
    struct Case {
        const char* name;
        const char* thread;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"plain", "window", "start: version 1.0.0", "2026-03-07 09:05:04.021 window start: version 1.0.0\r\n"},
        {"worker", "worker", "pass 1", "2026-03-07 09:05:04.021 worker pass 1\r\n"},
        {"empty text", "worker", "", "2026-03-07 09:05:04.021 worker \r\n"},
        // UTF-8 (here "C:\\卸载\\a.dll") passes untouched, backslashes and quotes included.
        {"UTF-8 path", "worker", "file \"C:\\\xE5\x8D\xB8\xE8\xBD\xBD\\a.dll\"",
         "2026-03-07 09:05:04.021 worker file \"C:\\\xE5\x8D\xB8\xE8\xBD\xBD\\a.dll\"\r\n"},
        // Line breaks, tabs, escapes and DEL inside a value cannot split the line.
        {"control characters", "window",
         std::string("a\r\nb\tc\x1b\x7f"
                     "d"),
         "2026-03-07 09:05:04.021 window a<0D><0A>b<09>c<1B><7F>d\r\n"},
        {"NUL inside", "window", std::string("a\0b", 3), "2026-03-07 09:05:04.021 window a<00>b\r\n"},
        // The thread column is six wide, whatever it is given.
        {"short thread", "ui", "x", "2026-03-07 09:05:04.021 ui     x\r\n"},
        {"long thread", "background", "x", "2026-03-07 09:05:04.021 backgr x\r\n"},
        {"no thread", nullptr, "x", "2026-03-07 09:05:04.021        x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatLogLine(time, c.thread, c.text), c.expected);
    }
}

TEST(LogLineTest, FieldsOutOfRangeKeepTheirWidth)
{
    const LogTime time = At(12026, 123, 131, 124, 160, 161, 1999);
    std::string line = FormatLogLine(time, "window", "x");
    EXPECT_EQ(line, "2026-23-31 24:60:61.999 window x\r\n");
    EXPECT_EQ(line.size(), FormatLogLine(LogTime(), "window", "x").size());
}

// A command line that would run commands if the log were made a script keeps none of its meaning.
TEST(LogLineTest, ShellCharactersOfOthersTextsAreMadeInert)
{
    struct Case {
        const char* text;
        const char* inert;
    } cases[] = {
        {"\"C:\\a\\uninst.exe\" /S", "<22>C:\\a\\uninst.exe<22> /S"},
        {"x & calc.exe", "x <26> calc.exe"},
        {"a|b>c<d^e", "a<7C>b<3E>c<3C>d<5E>e"},
        {"%COMSPEC% !x! (y); $z `w` 'v' k=v",
         "<25>COMSPEC<25> <21>x<21> <28>y<29><3B> <24>z <60>w<60> <27>v<27> k<3D>v"},
        {"<26>", "<3C>26<3E>"},
        {"\xE5\x8D\xB8\xE8\xBD\xBD plain-1.0_x", "\xE5\x8D\xB8\xE8\xBD\xBD plain-1.0_x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(InertLogText(c.text), c.inert) << c.text;
}

}  // namespace
