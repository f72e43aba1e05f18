// What a structure read must yield before it becomes a document: a file that is a
// regular file, a cell that is a cell, sites at finite, sensible coordinates, and
// at least one such site.
#pragma once

#include <string>
#include <unordered_map>

class Scene;
struct _CELLPARAM;

// Cartesian coordinates (A) beyond this are no molecule's: the drawing of such a
// cluster would be a few points in an empty cube.
const float kMaxCartesian = 1.0e5f;
// A molecule saved as a project or CIF is put into a cube whose edge is its extent
// divided by this.
const float kMoleculeBoxFill = 0.8f;
// Cell edges beyond this (A) are no crystal's. It is the cube of the widest molecule
// that reads, so that every molecule the program saves reopens.
const float kMaxCellEdge = 2.0f * kMaxCartesian / kMoleculeBoxFill;
// Cell edges below this (A) are no crystal's either, and the writers could not keep
// them: the CIF gives five decimals, which keep such an edge to within 0.5 %.
const float kMinCellEdge = 1.0e-3f;

// Whether the six values make a cell that may be opened: finite edges from
// kMinCellEdge to kMaxCellEdge, and angles that make a parallelepiped.
bool is_cell(const _CELLPARAM& c);
// The message that refuses a, b, c, alpha, beta, gamma as no cell; a value kept with
// noteWrittenText is quoted as the file wrote it.
void logNotACell(const float* params);

// True when path names a regular file that can be opened; otherwise logs why not
// (missing, a directory, a pipe or device, no permission) and returns false.
bool check_readable_file(const std::string& path);
// The same test without a message: 0 when path is a readable regular file, 1 when it
// is a pipe, device or other non-regular file, -1 when it is missing, a directory or
// cannot be opened.
int probe_readable_file(const std::string& path);

// While it lives, the texts of the values a reader could not hold as written (a
// number beyond the range of a float becomes infinite), by the field they went to, so
// that the check's messages quote the file rather than the infinity.
class WrittenTextScope {
  public:
    WrittenTextScope();
    ~WrittenTextScope();
    WrittenTextScope(const WrittenTextScope&) = delete;
    WrittenTextScope& operator=(const WrittenTextScope&) = delete;

  private:
    friend void noteWrittenText(const float* field, const std::string& text);
    friend std::string writtenText(const float* field);
    friend void noteSkipReason(float* coordinate, const std::string& why);
    friend std::string skipReason(const float* coordinate);
    WrittenTextScope* outer_;
    // By field: the latest note wins, as a field's address may serve a later site. Found
    // in constant time, so that a file of many damaged sites is read in linear time.
    std::unordered_map<const float*, std::string> texts_;
    std::unordered_map<const float*, std::string> reasons_;
};
// Keeps text for field in the innermost scope; nothing outside a scope.
void noteWrittenText(const float* field, const std::string& text);
// The text kept for field, else the value printed with %g.
std::string writtenText(const float* field);
// Leaves the site whose x is coordinate with no coordinate, for the check of the read
// to skip it in its place in the list (tensor and later cards still find theirs), and
// keeps why ("its site number is not a whole number (+-1)") for its message.
void noteSkipReason(float* coordinate, const std::string& why);
// The reason kept for a coordinate; empty when there is none.
std::string skipReason(const float* coordinate);

// Checks phase 0 of a Scene a reader has filled. kind is the format code the
// document is built as (molecule codes keep Cartesian coordinates and get their cell
// from the atoms). Sites with non-finite or absurd coordinates, an occupancy that is
// negative or no finite number, displacement values that are no finite numbers, or
// (outside project files, which keep what the editor allowed) without an element
// symbol, are dropped, each with a log line; a cell that is not a cell, or no site left (except in
// a project file, which may hold a cell alone), fails with a message. 0 when the Scene may be
// opened, -1 otherwise.
int check_read_structure(Scene& scene, int kind);
