#pragma once

// Blocks the calling thread for ms milliseconds by waiting on a wait condition that
// nothing wakes.
void SleepMs(int ms);
