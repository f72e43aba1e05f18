// The address space the process may still map under the limits it runs with (ulimit -v
// or -d on shared login machines), which can be far less than the memory the machine has
// available.
#pragma once

// Bytes the process may still map: the least of what its address-space limit
// (RLIMIT_AS) leaves beside all it has mapped and what its data limit (RLIMIT_DATA)
// leaves beside its private writable mappings. HUGE_VAL when neither limit is set.
double addressSpaceLeft();

// The same for the given limits (negative: not set) and mapped sizes, in bytes.
double addressSpaceLeftFor(double asLimit, double mapped, double dataLimit, double dataMapped);
