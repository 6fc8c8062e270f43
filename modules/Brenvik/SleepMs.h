#pragma once

// Blocks the calling thread for ms milliseconds.
void SleepMs(int ms);
