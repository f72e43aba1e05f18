// What the volumetric readers share: the grid being read (kept apart from the
// document until the whole file has been read), the file it comes from, and their
// messages.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/records.h"

class Crystal;

// Largest number of values a grid may hold; a file declaring more is refused
// before anything is allocated (2 GiB of values).
const std::size_t MAX_GRID_VALUES = std::size_t(1) << 29;
// One bohr in Angstrom.
const float BOHR = 0.529177f;

// A grid read from a file, put into the document only when complete.
struct GridData {
    bool has_title = false;
    std::string title;
    bool has_cell = false;
    float cell[6] = {5, 5, 5, 90, 90, 90};  // a, b, c, alpha, beta, gamma
    bool has_symmetry = false;
    std::vector<_SYMMPOS> symmetry;
    int grid[3] = {0, 0, 0};  // cells per axis: the block holds grid + 1 points per axis
    std::shared_ptr<float[]> values;
    std::size_t count = 0;
    float vmin = 0, vmax = 0;
    std::size_t n_read = 0;  // values taken into the extremes

    // Allocates the block of (nx+1)(ny+1)(nz+1) values for a grid of nx, ny, nz
    // cells (zero-filled when zero is true); false, after a message, for sizes
    // below 1 or beyond MAX_GRID_VALUES, or when memory runs out.
    bool allocate(int nx, int ny, int nz, bool zero);
    // Index of grid point (i, j, k) in the block.
    std::size_t index(long i, long j, long k) const {
        return static_cast<std::size_t>(i + (grid[0] + 1L) * (j + (grid[1] + 1L) * k));
    }
    // Takes a value read from the file into the extremes; false, after a
    // message, when it is not a finite number.
    bool take(float v);
    // Copies the points at index 0 of each axis to the periodic copies at index n.
    void fill_periodic_copies();
};

// Puts a complete grid into the document: title and cell when the file gave them,
// symmetry for the MEM data sets, grid sizes and values, and the extremes.
void commit_grid(GridData& g, std::string& title, Crystal& phase, float& density_max,
                 float& density_min);

// A grid file open for reading, closed with the object. A number is a whole word: a
// word that is not wholly one ("1.00000E-02.3", "0x1A", "inf", "12abc") is not split
// or cut into a number, it refuses the grid with a message that names its line and
// quotes it, so that no later value slips to another point.
class GridFile {
  public:
    explicit GridFile(const std::string& path);
    ~GridFile();
    GridFile(const GridFile&) = delete;
    GridFile& operator=(const GridFile&) = delete;

    explicit operator bool() const { return f_ != nullptr; }
    FILE* get() const { return f_; }
    // The next whole line without its line end; false at the end of the file.
    bool line(std::string& s);
    // Lines read and thrown away; false when the file ends first.
    bool skip_lines(long count);
    // The next number of a free-format stream of numbers (any line layout); false at the
    // end of the file, or after the message when the next word is not wholly a number.
    bool number(float& v);
    // The next blank-separated word, at most max_length characters (a longer one is
    // read past and fails).
    bool word(std::string& w, std::size_t max_length = 80);
    // The next word as an integer, as number does.
    bool integer(int& v);
    // The first count words of the line last read as numbers (integers); false when
    // there are fewer, or after the message when one of them is not wholly a number.
    bool numbers(const std::string& line, int count, float* out);
    bool integers(const std::string& line, int count, int* out);
    // The words of the line last read as ints integers and then at most floats numbers:
    // the count of them the line holds, or 0 after the message when one of them is not
    // wholly a number.
    int fields(const std::string& line, int ints, int* iout, int floats, float* fout);
    // Whether a word was refused as no number (and said so).
    bool damaged() const { return damaged_; }
    // The number of the line the next character belongs to, and a return to a place
    // of the file read before (at the start of the given line).
    long lineNumber() const { return line_; }
    bool seek(long offset, long lineNumber);

  private:
    // The message for a word of the given line that is no number.
    void refuse(long line, std::string_view word);

    FILE* f_;
    std::string path_;
    long line_ = 1;  // of the next character
    bool damaged_ = false;
    std::string word_;
};

// Lengths of three cell vectors and the angles between them (alpha between the
// second and third, beta the first and third, gamma the first and second).
void cell_from_vectors(const double (*v)[3], float* cell);

// The reader's failure message, between two lines of 54 '='.
void grid_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Order of the values in a file: x fastest (z slowest) or x slowest (z fastest).
enum class GridOrder { XFastest, XSlowest };

// Reads the values of n[0] x n[1] x n[2] grid points into the block of g (allocated
// for at least that many points per axis), each divided by divisor; of every
// per_point numbers only the first is kept. False, after a message, when the file
// ends early or a value is not a number.
bool read_grid_values(GridFile& f, GridData& g, const int* n, GridOrder order, int per_point = 1,
                      double divisor = 1.0);
