// The clock face HH:MM:SS on the clock bar, drawn from the timer tick.
#pragma once

// The tick handler: counts the tick (operating time) and draws the clock
// face every 18th tick.
void ClockTick();
