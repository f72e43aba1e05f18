// What the fuzz harnesses share: the input written to a file in a private scratch
// directory (the readers read files, and detection goes by the file name), the
// program's data loaded once, a log that keeps nothing, and the harness options
// given as --name=value on the command line (libFuzzer passes them through).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The scratch directory, made on first use and removed when the process ends.
const std::string& scratch_dir();
// Writes the input to name within the scratch directory; returns its path.
std::string write_input(const std::string& name, const uint8_t* data, size_t size);
// What the program loads at start-up from its data directory (element table,
// default settings, space-group names), and a log sink that drops every message.
void load_program_data();
// The value of --key=value among the arguments, or fallback.
std::string option(int argc, char** argv, const char* key, const char* fallback);

}  // namespace fuzz
