// KALDER input: the user's template with the first phase put in.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/exporters.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/symmetry/spacegroup_match.h"
#include "model/core/text_io.h"

namespace {

// Device and inode are compared, not the text of the paths, so links and different spellings of
// one file are caught. A path that cannot be examined, such as a target not yet created, counts as
// different.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool has(const std::string& line, const char* word) {
    return line.find(word) != std::string::npos;
}

// c is the export copy whose values are written; built is the scene's own phase and supplies only
// the u_beta factors.
void writeSites(FILE* f, const Crystal& c, const Crystal& built) {
    // With iso_type 1 a biso of 0.01 is written as 0.790; otherwise the value goes out unchanged.
    const double factor = c.iso_type == 1 ? 78.95683520871486 : 1.0;
    for (const ATOMTYPE* s : c.sites) {
        // The choice holds for the whole phase, so isotropic and anisotropic site lines are not
        // mixed.
        if (c.use_aniso == 0) {
            std::fprintf(f, "%s/%s  %5.3f %8.5f %8.5f %8.5f %6.3f  00000\n", s->label, s->symbol,
                         s->occ, s->x, s->y, s->z, factor * s->biso);
            continue;
        }
        double b[6];
        for (int i = 0; i < 6; ++i)
            b[i] = c.aniso_type == 0 ? s->aniso[i] * built.u_beta[i] : s->aniso[i];
        std::fprintf(f, "%s/%s  %5.3f %8.5f %8.5f %8.5f %8.5f %8.5f %8.5f\n", s->label, s->symbol,
                     s->occ, s->x, s->y, s->z, b[0], b[1], b[2]);
        std::fprintf(f, "%20.5f %8.5f %8.5f  0000000000\n", b[3], b[4], b[5]);
    }
}

}  // namespace

// Copies the template to f line by line and replaces the lines that describe the phase. The scene
// must hold a phase, which export_data checks before the call.
bool exportKALDERfile(FILE* f, const Scene& scene, const std::string& target) {
    const Crystal& built = *scene.crystals[0];
    Crystal c;
    makeExportPhase(scene, 2, c);

    if (sameFile(t_FileName, target)) {
        zkLog::Error("Failed to export data.\n\nThe template file cannot be the target.\n");
        return false;
    }
    // Only a regular file: a named pipe would hold the export until something writes to it.
    FILE* tf = open_text_file(t_FileName);
    if (!tf) {
        zkLog::Error("Failed to export data.\n\nCould not open template file.\n");
        return false;
    }
    // The template is read whole first; it is never written.
    std::vector<std::string> lines;
    std::string line;
    for (;;) {
        // Peeking one byte finds the end of the file before another line is read; the byte goes
        // back because it belongs to that line.
        int c0 = std::fgetc(tf);
        if (c0 == EOF) break;
        std::ungetc(c0, tf);
        read_text_line(line, tf);
        lines.push_back(line);
    }
    close_text_file(tf);

    const std::string& title = scene.title;
    bool titleDone = false, cellDone = false;
    int species = 0;
    // Some branches move i forward to consume further template lines, so this has to stay an index
    // loop. The first matching test wins.
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // A line with # in the first column is a comment: for the PHNAME, VNS and cell keywords it
        // is copied as it stands.
        bool hash0 = !l.empty() && l[0] == '#';
        if (has(l, "Title")) {
            // A Title line with # is a heading whose text stands on the next line; only the first
            // such heading has that line replaced. Without #, the line itself is the assignment
            // and is rewritten.
            if (has(l, "#")) {
                std::fprintf(f, "%s\n", l.c_str());
                if (!titleDone) {
                    titleDone = true;
                    std::fprintf(f, "%s\n", title.c_str());
                    ++i;  // the line after it is replaced by the title
                }
            } else {
                std::fprintf(f, "   TITLE = '%s'\n", title.c_str());
            }
        } else if (has(l, "PHNAME") && !hash0) {
            std::fprintf(f, "PHNAME1 = '%s': Phase name (CHARACTER*25).\n", title.c_str());
        } else if (has(l, "VNS") && !hash0) {
            // The format names the group by number and setting only.
            if (built.n_symmpos > 0 && !same_positions_as_table(built.symmpos, built.n_symmpos,
                                                                c.cell.number, c.cell.setting))
                zkLog::Printf(
                    "Warning: the symmetry operations of this phase are no setting of the "
                    "space-group table; the KALDER input names group %i, setting %i, and will "
                    "not read back as this structure.\n",
                    c.cell.number, c.cell.setting);
            std::fprintf(f,
                         "VNS1 = 'A-%i-%i': (Vol.No. of Int.Tables: A or I)-(Space group "
                         "No)-(Setting No).\n",
                         c.cell.number, c.cell.setting);
        } else if (!cellDone && (has(l, "CELQ") || has(l, "CELLQ")) && !hash0) {
            // Only the first cell line is replaced. Later ones are ordinary lines, because the
            // sites must be written once.
            cellDone = true;
            std::fprintf(f, "CELLQ%9.5f%9.5f%9.5f%9.3f%9.3f%9.3f%5.1f  0000000\n", c.cell.a,
                         c.cell.b, c.cell.c, c.cell.alpha, c.cell.beta, c.cell.gamma, 0.0);
            size_t j = i + 1;
            // Skips the template's own sites up to a closing brace in the first column. Lines that
            // begin with a blank or # are kept and come out ahead of the new sites.
            for (; j < lines.size() && !(lines[j].size() && lines[j][0] == '}'); ++j)
                if (!lines[j].empty() && (lines[j][0] == ' ' || lines[j][0] == '#'))
                    std::fprintf(f, "%s\n", lines[j].c_str());
            writeSites(f, c, built);
            if (j < lines.size()) std::fprintf(f, "%s\n", lines[j].c_str());
            // Resumes after the brace. Without one, j equals lines.size(), the rest of the
            // template has been consumed and the loop ends.
            i = j;
        } else if (l.size() >= 4 && l[0] == ' ' && l[3] == '\'' && species < 2) {
            std::fprintf(f, "  ");
            for (int k = 0; k < scene.n_atom_spec; ++k) {
                if (species == 0)
                    std::fprintf(f, " '%s' 0.0 ", scene.atom_spec[k].symbol);
                else
                    std::fprintf(f, "  '%s' ", scene.atom_spec[k].symbol);
            }
            std::fprintf(f, "/\n");
            ++species;
        } else {
            std::fprintf(f, "%s\n", l.c_str());
        }
    }
    return true;
}
