// The offer's countdown: the time left until the next noon or midnight, shown as a 24-hour clock
// that runs from 24:00:00 down to 12:00:01.
#pragma once

struct CountdownFields {
    int hours;
    int minutes;
    int seconds;
};

// Seconds in the countdown's cycle; the seconds since the last noon or midnight are taken off it.
constexpr int kCountdownBaseSeconds = 86400;

// The fields shown at the local time hour:minute:second (hour 0..23).
CountdownFields CountdownAt(int hour, int minute, int second);
