// Readers whose formats are not implemented yet. Each is one function so that it can
// be removed on its own when its reader is written.
#include "formats/readers.h"

#include "model/log.h"

namespace {
int not_yet(const char* format) {
    zkLog::Printf("The %s format cannot be read yet.\n", format);
    return -1;
}
}  // namespace

