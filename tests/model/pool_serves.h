// Whether the record pool serves records in this build: builds under a sanitizer keep
// every record in the checked heap.
#pragma once

#include "model/core/record_pool.h"

inline bool poolServes() {
    void* p = recordPool::allocate(8);
    if (!p) return false;
    recordPool::release(p);
    return true;
}
