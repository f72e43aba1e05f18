// Line readers shared by all file readers (LF, CR and CR LF alike) and the
// conversion of stored paths between absolute and relative form.
#pragma once

#include <cstdio>
#include <string>

// Reads one line into s without its line end; returns its length.
int fgets(std::string& s, FILE* f);
// Reads one line into buf, at most len - 1 characters with a final "\n" when room is
// left; the rest of an over-long line is consumed and dropped. Returns buf.
char* get_line(char* buf, int len, FILE* f);
// A path stored relative to the file base becomes absolute ("." and ".." resolved).
void toAbsolutePath(std::string& path, const std::string& base);
// An absolute path becomes relative to the directory of the file base.
void toRelativePath(std::string& path, const std::string& base);
