// The offer's countdown fields from the local time.
#include "offer/Countdown.h"

CountdownFields CountdownAt(int hour, int minute, int second)
{
    // The clock restarts at noon and at midnight, so only the hours since either count.
    if (hour >= 12) hour -= 12;
    int elapsed = hour * 3600 + minute * 60 + second;
    int remaining = kCountdownBaseSeconds - elapsed;
    CountdownFields fields;
    fields.hours = remaining / 3600;
    fields.minutes = remaining % 3600 / 60;
    fields.seconds = remaining % 60;
    return fields;
}
