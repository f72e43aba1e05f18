/*
 * Saves a Scene as a text file of keyword sections, combining its display settings with the cell,
 * sites, operations and generated objects of its first phase. save_data chooses the phase to
 * store, opens the target through SafeFile and hands over to write_scene, which prints the
 * sections in a fixed order through Out. Out goes quiet after the first failed write, so
 * write_scene carries no checks of its own and save_data must ask Out for the outcome before it
 * commits. Labels and element symbols go through encode_field, and decode_field is its inverse.
 */
#include "formats/project_writer.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "formats/exporters.h"
#include "formats/read_checks.h"
#include "model/core/safe_file.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/text_io.h"

std::string encode_field(const char* text) {
    // An empty text needs a visible token, or its row would come out one column short.
    if (!text || !*text) return "\"\"";
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* p = text; *p; ++p) {
        // Bytes are compared as unsigned: a signed byte from 0x80 up would be negative, pass the
        // blank test and index hex out of range. The text O 1 becomes O%201, while UTF-8 letters
        // go through unchanged.
        unsigned char c = (unsigned char)*p;
        if (c <= ' ' || c == 0x7f || c == '"' || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += (char)c;
        }
    }
    return out;
}

std::string decode_field(std::string_view token) {
    // A bare pair of quotes can only mean the empty text, because encode_field turns a real quote
    // into %22.
    if (token == "\"\"") return std::string();
    if (token.find('%') == std::string_view::npos) return std::string(token);
    std::string out;
    for (size_t i = 0; i < token.size(); ++i) {
        // A percent sign counts as an escape only when two hex digits follow it within the token,
        // so A%2 stays A%2. Skipping both digits after a match keeps decoded text from being
        // decoded again: %2541 gives %41, not A.
        if (token[i] == '%' && i + 2 < token.size() + 0 &&
            std::isxdigit((unsigned char)token[i + 1]) &&
            std::isxdigit((unsigned char)token[i + 2])) {
            // The two digits are cut out first because strtol would read on into the label: %201
            // must give a blank and then 1, not the value 0x201.
            out += (char)std::strtol(std::string(token.substr(i + 1, 2)).c_str(), nullptr, 16);
            i += 2;
        } else {
            out += token[i];
        }
    }
    return out;
}

namespace {

// printf into the project file, remembering the first failure.
class Out {
  public:
    explicit Out(FILE* f) : f_(f) {}
    // After a failure this does nothing, so a long run of calls can be made blindly and judged
    // once with ok().
    void put(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        if (!ok_) return;
        va_list ap;
        va_start(ap, fmt);
        if (std::vfprintf(f_, fmt, ap) < 0) fail();
        va_end(ap);
    }
    bool ok() const { return ok_; }
    int error() const { return err_; }
    void fail() {
        // errno is taken at the first failure only, before later calls can change it. EIO stands
        // in when errno is zero, so error() is nonzero after a failure.
        if (ok_) err_ = errno ? errno : EIO;
        ok_ = false;
    }

  private:
    FILE* f_;
    bool ok_ = true;
    int err_ = 0;
};

std::string relative_to(const std::string& target, const std::string& project) {
    // toRelativePath rewrites its first argument, so it works on a copy and the Scene keeps its
    // own path.
    std::string p = target;
    toRelativePath(p, project);
    return p;
}

void write_material(Out& o, const char* key, const float* m) {
    // m holds 13 values: three rows of four, then m[12] alone on a last row.
    o.put("%s\n", key);
    for (int i = 0; i < 3; ++i)
        o.put("%7.3f %7.3f %7.3f %7.3f\n", m[4 * i], m[4 * i + 1], m[4 * i + 2], m[4 * i + 3]);
    o.put("%7.3f\n", m[12]);
}

// c is the built phase; in holds the cell and sites to store (a molecule's are put into
// a cubic cell first, without touching the document).
void write_scene(Out& o, const std::string& path, Scene& scene, const Crystal& c,
                 const Crystal& in) {
    // For an ordinary crystal, in and c are the same object; they differ only when a molecule is
    // stored.
    const _CELLPARAM& cell = in.cell;
    const objVector<ATOMTYPE>& sites = in.sites;
    o.put("#ZELK_FORMAT_VERSION %d\n\n", scene.version);
    if (!scene.orffe_path.empty())
        o.put("IMPORT_ORFFE\n%s\n\n", relative_to(scene.orffe_path, path).c_str());
    if (!c.density_path.empty()) {
        // The grid's type code follows its path so that the grid reloads with the
        // project; readers of older files skip the line as unrecognised.
        o.put("IMPORT_DENSITY\n%s\n%d\n\n", relative_to(c.density_path, path).c_str(),
              c.density_type);
    }
    o.put("TITLE\n%s\n", scene.title.c_str());
    o.put("GROUP\n%i %i %s\n", cell.number, cell.setting, cell.symbol);

    o.put("SYMOP\n");
    for (int i = 0; i < c.n_symmpos && i < MAX_SYMMPOS; ++i) {
        // The translation comes first, then W with a stride of three (0 3 6, 1 4 7, 2 5 8), the
        // transpose of its storage order.
        const _SYMMPOS& s = c.symmpos[i];
        o.put("%9.6f %9.6f %9.6f  %2i %2i %2i  %2i %2i %2i  %2i %2i %2i\n", s.t[0], s.t[1], s.t[2],
              s.W[0], s.W[3], s.W[6], s.W[1], s.W[4], s.W[7], s.W[2], s.W[5], s.W[8]);
    }
    // No symmetry operation has an all-zero matrix, so this row can end a list whose length is not
    // written.
    o.put(" -1.0 -1.0 -1.0  0 0 0  0 0 0  0 0 0\n");

    // P is a 4 by 4 array with its translation in elements 12 to 14, written first. The 3 by 3
    // part follows in storage order, not transposed as W is above, and elements 3, 7, 11 and 15
    // are left out.
    const double* P = cell.P.m;
    o.put("TRANM\n%9.6f %9.6f %9.6f %2g %2g %2g  %2g %2g %2g  %2g %2g %2g\n", P[12], P[13], P[14],
          P[0], P[1], P[2], P[4], P[5], P[6], P[8], P[9], P[10]);

    o.put("CELLP\n");
    o.put("%10.6f %10.6f %10.6f %10.6f %10.6f %10.6f\n", cell.a, cell.b, cell.c, cell.alpha,
          cell.beta, cell.gamma);
    o.put("%10.6f %10.6f %10.6f %10.6f %10.6f %10.6f\n", cell.esd[0], cell.esd[1], cell.esd[2],
          cell.esd[3], cell.esd[4], cell.esd[5]);

    o.put("STRUC\n");
    // A site takes two rows, values and then deviations. Numbering starts at 1 here and in the
    // later tables, so a row that begins with 0 can close them.
    for (size_t i = 0; i < sites.size(); ++i) {
        const ATOMTYPE& s = *sites[i];
        o.put("%3i %2s %7s %7.4f %10.6f %10.6f %10.6f\n", (int)(i + 1),
              encode_field(s.symbol).c_str(), encode_field(s.label).c_str(), s.occ, s.x, s.y, s.z);
        // The width 33 puts the first deviation under x: 3+1+2+1+7+1+7+1 columns come before x,
        // which is 10 wide.
        o.put("%33.6f %10.6f %10.6f\n", s.esd[0], s.esd[1], s.esd[2]);
    }
    o.put("  0 0 0 0 0 0 0\n");

    o.put("THERI %i\n", c.iso_type);
    for (size_t i = 0; i < sites.size(); ++i)
        o.put("%3i %7s %9.6f\n", (int)(i + 1), encode_field(sites[i]->label).c_str(),
              sites[i]->biso);
    o.put("  0 0 0\n");

    // Tensors are stored only while use_aniso is set; otherwise both THERT and THERM are absent
    // from the file.
    if (c.use_aniso > 0) {
        o.put("THERT %i\n", c.aniso_type);
        o.put("THERM\n");
        for (size_t i = 0; i < sites.size(); ++i) {
            const ATOMTYPE& s = *sites[i];
            o.put("%3i %7s %10.5f %10.5f %10.5f %10.5f %10.5f %10.5f\n", (int)(i + 1),
                  encode_field(s.label).c_str(), s.aniso[0], s.aniso[1], s.aniso[2], s.aniso[3],
                  s.aniso[4], s.aniso[5]);
        }
        o.put("  0 0 0 0 0 0 0 0\n");
    }

    o.put("ATOMT\n");
    for (int i = 0; i < scene.n_atom_spec && i < MAX_ATOM_SPEC; ++i) {
        const _ATOMSPEC& a = scene.atom_spec[i];
        o.put("%3i %2s %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f\n", i + 1,
              encode_field(a.symbol).c_str(), a.radius, a.color[0], a.color[1], a.color[2],
              a.poly_color[0], a.poly_color[1], a.poly_color[2]);
    }
    o.put("  0 0 0 0 0 0\n");

    // The model is counted from 0 in the Scene and from 1 in the file.
    o.put("MODEL %i\n", scene.model + 1);
    o.put("RADII %i\n", scene.radii_type);
    o.put("BOUND\n%8g %8g  %8g %8g  %8g %8g\n", c.boundary[0], c.boundary[1], c.boundary[2],
          c.boundary[3], c.boundary[4], c.boundary[5]);

    o.put("SBOND\n");
    for (size_t i = 0; i < c.bond_rules.size(); ++i) {
        // dmin stands at the end of the row, after the three integers, not beside dmax.
        const _BONDSINI& r = *c.bond_rules[i];
        o.put("%3i %2s %2s %10.5f %2i %2i %2i %10.5f\n", (int)(i + 1), encode_field(r.A1).c_str(),
              encode_field(r.A2).c_str(), r.dmax, r.mode, r.beyond, r.poly, r.dmin);
    }
    o.put("  0 0 0 0\n");

    o.put("HBOND %i %i\n", scene.hbond_search, scene.hbond_style);

    o.put("SPLAN\n");
    for (size_t i = 0; i < c.planes.size(); ++i) {
        // Colour components are scaled from 0..255 to 0..1. Three decimals are enough to recover
        // them by rounding: 128 is written as 0.502, and 0.502 times 255 is 128.01.
        const _LATTICEPL& p = *c.planes[i];
        o.put("%3i %3i %3i %3i %6.3f %6.3f %6.3f %6.3f\n", (int)(i + 1), p.h, p.k, p.l, p.distance,
              p.r / 255.0, p.g / 255.0, p.b / 255.0);
    }
    o.put("  0   0   0   0\n");

    o.put("ATOMS %i\n", scene.atom_style);
    o.put("BONDS %i\n", scene.bond_style);
    o.put("POLYS %i\n", scene.poly_style);
    // Bit 0 of scene.flags ends this row; bit 1 is written separately, as the first value of
    // DPTHQ.
    o.put("ATOMP\n%3i %3i %3i %3i %4.1f %3i\n", scene.atom_stacks, scene.atom_slices,
          scene.principal_ellipses, scene.probability, scene.outline_width, scene.flags & 1);
    o.put("BONDP\n%3i %3i %6.3f %6.3f %6.3f %6.4f %6.4f %6.4f\n", scene.bond_stacks,
          scene.bond_slices, scene.bond_radius, scene.bond_radius2, scene.bond_line_width,
          scene.bond_color[0], scene.bond_color[1], scene.bond_color[2]);
    o.put("POLYP\n%7.3f %i %6.3f %6.4f %6.4f %6.4f\n", scene.poly_tran, scene.poly_edges,
          scene.poly_line_width, scene.poly_color[0], scene.poly_color[1], scene.poly_color[2]);
    // The three zeros fill the places where POLYP has its colour; lattice planes carry their own
    // colours in SPLAN.
    o.put("HKLPP\n%7.3f %i %6.3f %4.1f %4.1f %4.1f\n", scene.hkl_tran, scene.hkl_edges,
          scene.hkl_line_width, 0.0, 0.0, 0.0);
    o.put("UCOLP\n%3i %6.3f %6.4f %6.4f %6.4f\n", scene.show_cell, scene.ucel_line_width,
          scene.ucel_color[0], scene.ucel_color[1], scene.ucel_color[2]);
    o.put("BKGRC\n%9.4f %6.4f %6.4f\n", scene.bkgr_color[0], scene.bkgr_color[1],
          scene.bkgr_color[2]);
    o.put("PROJT %i\n", scene.projection);
    o.put("COMPS %i\n", scene.show_axis);
    o.put("DPTHQ %i %6.3f %6.3f\n", (scene.flags & 2) ? 1 : 0, scene.fog_start, scene.fog_end);

    o.put("SCENE\n");
    for (int r = 0; r < 4; ++r)
        o.put("%9.6f %9.6f %9.6f %9.6f\n", scene.rotation(r, 0), scene.rotation(r, 1),
              scene.rotation(r, 2), scene.rotation(r, 3));
    o.put("%7.3f %7.3f\n", scene.shift[0], scene.shift[1]);
    o.put("%7.3f\n", scene.shift[2]);
    o.put("%7.3f\n", scene.zoom);

    o.put("LIGHT\n");
    // light_rot is a flat array read with a stride of four, so row r of the file holds elements r,
    // 4+r, 8+r and 12+r.
    const float* L = scene.light_rot;
    for (int r = 0; r < 4; ++r)
        o.put("%7.3f %7.3f %7.3f %7.3f\n", L[r], L[4 + r], L[8 + r], L[12 + r]);
    o.put("%7.3f %7.3f %7.3f %7.3f\n", scene.light_pos[0], scene.light_pos[1], scene.light_pos[2],
          scene.light_pos[3]);
    o.put("%7.3f %7.3f %7.3f\n", scene.light_dir[0], scene.light_dir[1], scene.light_dir[2]);
    o.put("%7.3f %7.3f %7.3f %7.3f\n", scene.light_ambient[0], scene.light_ambient[1],
          scene.light_ambient[2], scene.light_ambient[3]);
    o.put("%7.3f %7.3f %7.3f %7.3f\n", scene.light_diffuse[0], scene.light_diffuse[1],
          scene.light_diffuse[2], scene.light_diffuse[3]);

    write_material(o, "ATOMM", scene.atom_mat);
    write_material(o, "BONDM", scene.bond_mat);
    write_material(o, "POLYM", scene.poly_mat);
    write_material(o, "HKLPM", scene.hkl_mat);
    write_material(o, "SURFM", scene.surf_mat);

    o.put("DELOB\n");
    // An object is hidden when bit 0 of its flags is clear. The count comes first, then the
    // indexes from 0: if objects 1 and 3 are hidden, the rows are 2 and 1 3. With nothing hidden,
    // a 0 and an empty row still keep the three groups apart.
    auto hidden_group = [&o](auto& list) {
        int n = 0;
        for (auto* obj : list)
            if (!(obj->flags & 1)) ++n;
        o.put("%3i\n", n);
        for (size_t i = 0; i < list.size(); ++i)
            if (!(list[i]->flags & 1)) o.put("%i ", (int)i);
        o.put("\n");
    };
    // The indexes refer to the generated lists, so they fit only if the build after reading
    // produces the same objects in the same order.
    hidden_group(c.atoms);
    hidden_group(c.bonds);
    hidden_group(c.polyhedra);

    o.put("ARROW\n");
    // Atoms are grouped by the spin they point to in one pass, which saves a search through the
    // atoms for each spin. The match is by address, so an atom's spin must be an element of
    // c.spins to be written.
    std::unordered_map<const _ATOM_SPIN*, std::vector<int>> carriers;
    for (size_t i = 0; i < c.atoms.size(); ++i)
        if (c.atoms[i]->spin) carriers[c.atoms[i]->spin].push_back((int)i);
    for (size_t k = 0; k < c.spins.size(); ++k) {
        const _ATOM_SPIN& s = *c.spins[k];
        o.put(" %3i %.3f %.3f %.3f %6.3f %6.3f %6.3f %6.3f %6.3f\n", (int)(k + 1), s.u, s.v, s.w,
              s.height, s.radius, s.r, s.g, s.b);
        auto it = carriers.find(&s);
        if (it != carriers.end())
            for (int a : it->second) o.put(" %i", a);
        // Atom indexes start at 0, so -1 has to end the list; a spin without atoms gets just the
        // -1.
        o.put(" -1\n");
    }
    o.put(" 0 0 0 0 0 0 0 0 0\n");
}

// The box names the file and the system's reason; the log keeps the reason beside the path.
int fail(const std::string& path, const std::string& reason) {
    // Callers pass an empty reason when they have already logged a fuller one. The result is 0 so
    // that save_data can return this call directly.
    if (!reason.empty()) zkLog::Printf("%s: %s\n", path.c_str(), reason.c_str());
    if (reason.empty())
        zkLog::Error("The file could not be saved.\n%s\n", path.c_str());
    else
        zkLog::Error("The file could not be saved.\n%s\n\n%s.\n", path.c_str(), reason.c_str());
    return 0;
}

}  // namespace

int save_data(const std::string& path, Scene& scene) {
    Crystal cubic;
    const bool molecule = CheckSaveFormat(scene, 0);
    // The cube is built in a local phase, which must outlive the write_scene call that refers to
    // it.
    if (molecule) makeExportPhase(scene, 0, cubic);
    // What the reader would refuse is not written: the file could never be reopened.
    if (molecule && !(cubic.cell.a <= kMaxCellEdge)) {
        // The test is written as a negated <= so that a NaN edge is refused too. A molecule
        // spanning 240000 A needs a cube of 300000 A, above the limit of 250000 A, and is refused
        // before the target is opened.
        zkLog::Printf(
            "The molecule spans %g A; its cube of %g A is wider than a project file may hold "
            "(%g A).\n",
            (double)(cubic.cell.a * kMoleculeBoxFill), (double)cubic.cell.a, (double)kMaxCellEdge);
        return fail(path, std::string());
    }
    SafeFile out;
    if (!out.open(path)) return fail(path, out.error());
    FILE* f = out.fp();
    // Clearing errno keeps an old error from being reported as the reason for a failed write.
    errno = 0;
    Out o(f);
    std::unique_ptr<Crystal> none;
    // A Scene without phases is still saved, with a default Crystal standing in so that the Scene
    // itself stays unchanged.
    if (scene.crystals.empty()) none.reset(new Crystal());
    const Crystal& phase = none ? *none : *scene.crystals[0];
    write_scene(o, path, scene, phase, molecule ? cubic : phase);
    if (!o.ok()) {
        // The reason comes from Out, not from errno, which discarding the file may have changed by
        // now.
        out.discard();
        return fail(path, std::strerror(o.error()));
    }
    // Success is reported only after the commit, since buffered output can still fail when it is
    // flushed.
    if (!out.commit()) return fail(path, out.error());
    return 1;
}
