// Points the program directory at a data directory for the length of a test and
// keeps what the lookups report.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/core/fixed_text.h"
#include "model/core/log_capture.h"
#include "model/core/records.h"
#include "model/core/settings.h"

class ProgramDir {
  public:
    explicit ProgramDir(const std::string& dir) : old_(progvar), sink_(&log) { progvar = dir; }
    ~ProgramDir() { progvar = old_; }
    ProgramDir(const ProgramDir&) = delete;
    ProgramDir& operator=(const ProgramDir&) = delete;

    zkLog::CaptureSink log;

  private:
    std::string old_;
    zkLog::ScopedSink sink_;
};

inline std::string shippedDataDir() {
    return std::string(ZELK_DATA_DIR) + "/";
}

// A cell as the readers leave it before the space-group lookup.
inline _CELLPARAM makeCell(const char* symbol, float a = 5, float b = 6, float c = 7,
                           float alpha = 90, float beta = 90, float gamma = 90) {
    _CELLPARAM cell{};
    cell.lattice = symbol[0];
    cell.a = a;
    cell.b = b;
    cell.c = c;
    cell.alpha = alpha;
    cell.beta = beta;
    cell.gamma = gamma;
    cell.scale = 1;
    copyText(cell.symbol, symbol);
    cell.number = 0;
    cell.setting = 1;
    cell.P.Initialize();
    return cell;
}
