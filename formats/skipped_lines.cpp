/*
 * Logs the closing count of unnamed entries, at most once per object.
 */
#include "formats/skipped_lines.h"

#include "model/core/log.h"

void SkippedLines::finish() {
    if (finished_) return;
    finished_ = true;
    if (count_ > kNamed)
        zkLog::Printf("%zu more %s (%zu in all).\n", count_ - kNamed, summary_.c_str(), count_);
}
