// The countdown fields from the local time.
#include "offer/Countdown.h"

#include <gtest/gtest.h>

namespace {

// Checks that CountdownAt gives 24 hours less the time since the last midnight or noon, so the
// fields run from 24:00:00 down to 12:00:01.
TEST(Countdown, FieldsAtTheseTimes)
{
    struct Case {
        int hour, minute, second;
        int hours, minutes, seconds;
    };
    // 18:45:30 is 6:45:30 past noon, and 24:00:00 less that is 17:14:30.
    const Case cases[] = {
        {9, 30, 15, 14, 29, 45}, {18, 45, 30, 17, 14, 30}, {0, 0, 0, 24, 0, 0},    {12, 0, 0, 24, 0, 0},
        {23, 59, 59, 12, 0, 1},  {11, 59, 59, 12, 0, 1},   {12, 0, 1, 23, 59, 59}, {0, 0, 1, 23, 59, 59},
        {6, 0, 0, 18, 0, 0},     {17, 1, 0, 18, 59, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << ":" << c.second);
        CountdownFields fields = CountdownAt(c.hour, c.minute, c.second);
        EXPECT_EQ(fields.hours, c.hours);
        EXPECT_EQ(fields.minutes, c.minutes);
        EXPECT_EQ(fields.seconds, c.seconds);
    }
}

}  // namespace
