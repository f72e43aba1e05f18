// The text of a message box. A box is as wide as its longest line: a path of thousands of
// characters would push the box and its button off the screen. Long lines are broken,
// very long ones shortened in the middle; the log keeps the text whole.
#pragma once

#include <cstddef>
#include <string>

// Lines longer than `width` characters are broken into pieces of at most `width`
// (after a '/' or a blank where one falls in the second half of a piece); a line longer
// than `keep` characters first keeps only its first and last keep/2 characters, joined by
// " ... ". Characters are UTF-8 sequences, never split.
std::string boxText(const std::string& text, std::size_t width = 80, std::size_t keep = 480);
