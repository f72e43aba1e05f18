// Counts, durations and sizes as the program's messages write them.
#pragma once

#include <string>

// "412" or "3.4 million".
std::string amountText(double v);
// "7 s" (never below 1 s) or "25 minutes" from two minutes on.
std::string secondsText(double v);
// "630 MB" or "1.5 GB", in units of 1024.
std::string bytesText(double v);
