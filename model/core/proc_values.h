// Figures the system gives of this process and of the machine in /proc, such as the
// address space the process has mapped (/proc/self/status) or the memory still
// available (/proc/meminfo).
#pragma once

// The number of the line of a /proc file that starts with key ("VmSize:",
// "MemAvailable:"), in the kB those files count in; -1 when the file or the line is
// absent.
double procValueKb(const char* path, const char* key);
