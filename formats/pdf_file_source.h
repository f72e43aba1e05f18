// A file open for reading given to libqpdf in blocks. qpdf's own file source seeks
// before every read, which the C library answers with a system call and a fresh
// buffer: reading a page of tens of thousands of objects then spends more time in
// the kernel than in qpdf. Here a block read once serves every read within it. No
// wx, no GL.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/InputSource.hh>

// The source of the open file, read from its start.
std::shared_ptr<InputSource> pdfFileSource(FILE* file, const std::string& name);
