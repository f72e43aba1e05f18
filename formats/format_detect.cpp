/*
 * Maps a file name to a format code from its text alone, without opening the file. The part after
 * the last dot of the path is searched for the words of a fixed table, so "x.mcif" gives 3 through
 * "cif". A path with no dot is searched for f01 instead.
 */
#include "formats/format_detect.h"

#include <cstring>

namespace {

struct Extension {
    int code;
    // Unfilled places are null and have to be passed over before strstr. Case counts: "Cif"
    // matches neither form.
    const char* words[4];
};

// Tested in this order; the first word found anywhere in the extension decides.
const Extension kExtensions[] = {
    {0, {"zlk", "ZLK"}},
    {1, {"amc", "AMC"}},
    {2, {"CC1", "cc1"}},
    {3, {"cif", "CIF"}},
    {4, {"cmt", "CMT"}},
    {5, {"cry", "CRY"}},
    {6, {"CSSR", "cssr", "css", "CSS"}},
    {7, {"FDT", "fdt", "CSD", "csd"}},
    {8, {"inp", "INP"}},
    {9, {"cube", "CUBE", "cub", "CUB"}},
    {10, {"ics", "ICS"}},
    {11, {"mol", "MOL"}},
    {12, {"min", "MIN"}},
    {13, {"mld", "MLD"}},
    {14, {"pdb", "PDB"}},
    {15, {"ins", "INS"}},
    {16, {"vasp", "VASP", "vas", "VAS"}},
    {17, {"struct", "STRUCT", "str", "STR"}},
    {18, {"xsf", "XSF"}},
    {19, {"xyz", "XYZ"}},
    {20, {"asse", "ASSE", "ass", "ASS"}},
    {22, {"dat", "DAT"}},
};

}  // namespace

int check_format(const char* path) {
    const char* dot = std::strrchr(path, '.');
    if (!dot) return (std::strstr(path, "f01") || std::strstr(path, "F01")) ? 21 : -1;
    const char* ext = dot + 1;
    for (const Extension& e : kExtensions) {
        for (const char* w : e.words)
            if (w && std::strstr(ext, w)) return e.code;
    }
    return -1;
}
