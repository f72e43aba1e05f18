// The words of a PDF content stream, read one at a time where the stream lies: a page
// of millions of pieces is read without a copy of its text or a string per word.
// No wx, no GL.
#pragma once

#include <cstddef>

// A word of a content stream as written, spaces and comments included.
struct ContentWord {
    enum Kind { Space, Number, Operator, Other };
    Kind kind;
    const char* text;
    size_t size;
};

// Reads the words of a content stream: runs of white space and comments (Space),
// numbers, operators (any other run of regular characters, numbers written with an
// exponent among them), and names, strings, brackets, booleans and inline images
// (Other). Writing every word's text in turn gives the stream again.
class ContentWords {
  public:
    ContentWords(const char* data, size_t size) : data_(data), size_(size) {}

    // The next word, false at the end.
    bool next(ContentWord& w);

  private:
    const char* data_;
    size_t size_;
    size_t at_ = 0;
    int image_ = 0;  // after ID: the byte that ends it, then the image's bytes
};
