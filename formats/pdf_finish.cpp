// Finishing gl2ps's PDF with libqpdf: numbers in fixed point, soft masks mended,
// translucent pieces joined, streams deflated, the file laid out anew and read back.
#include "formats/pdf_finish.h"

// qpdf's own smart pointer is not used here: only the standard ones
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "formats/pdf_colour_line.h"
#include "formats/pdf_file_source.h"
#include "formats/pdf_flat_shadings.h"
#include "formats/pdf_lined_runs.h"
#include "formats/pdf_shading_parts.h"
#include "formats/pdf_fill_runs.h"
#include "model/grid/section_ramp.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The tokenizer reads a number with an exponent as a word, and the dictionary
// parser as a string (with a warning): either holds the text as written.
QPDFObjectHandle fixedPoint(QPDFObjectHandle value) {
    if (value.isString() && hasExponentForm(value.getStringValue()))
        return QPDFObjectHandle::newReal(
            pdfNumber(std::strtod(value.getStringValue().c_str(), nullptr)));
    if (value.isArray()) {
        const int n = value.getArrayNItems();
        for (int k = 0; k < n; ++k) {
            QPDFObjectHandle item = value.getArrayItem(k);
            if (item.isIndirect()) continue;
            QPDFObjectHandle fixed = fixedPoint(item);
            if (!(fixed.getObjGen() == item.getObjGen()) || fixed.isReal() != item.isReal())
                value.setArrayItem(k, fixed);
        }
    } else if (value.isDictionary()) {
        for (const std::string& key : value.getKeys()) {
            QPDFObjectHandle item = value.getKey(key);
            if (item.isIndirect()) continue;
            QPDFObjectHandle fixed = fixedPoint(item);
            if (fixed.isReal() != item.isReal())
                value.replaceKey(key, fixed);
            else if (item.isArray() || item.isDictionary())
                fixedPoint(item);
        }
    }
    return value;
}

// Whether a stream holds text to draw: page contents and forms, not the binary
// samples of shadings and images.
bool drawsText(QPDFObjectHandle stream) {
    QPDFObjectHandle dict = stream.getDict();
    return !dict.hasKey("/BitsPerComponent") && !dict.hasKey("/Filter");
}

std::string streamText(QPDFObjectHandle stream) {
    std::shared_ptr<Buffer> data = stream.getRawStreamData();
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// gl2ps gives a face whose corners differ in alpha a soft mask of its alpha as grey
// levels, but names the mask's alpha channel (/S /Alpha), which is 1 wherever the
// grey is painted: the mask is its luminosity. Its group, a form, names no resources
// of its own; some readers then find nothing to draw in it and leave the face opaque.
// It draws with what the page draws with: the page's resources it names, held in its own
// dictionary (Poppler reads a mask's resources anew each time the mask is set, and the
// page's, of thousands of shadings, took it longer than drawing the page).
void mendSoftMask(QPDFObjectHandle mask, QPDFObjectHandle pageResources) {
    if (!mask.isDictionary()) return;
    if (mask.getKey("/S").isNameAndEquals("/Alpha"))
        mask.replaceKey("/S", QPDFObjectHandle::newName("/Luminosity"));
    QPDFObjectHandle group = mask.getKey("/G");
    if (!group.isStream() || group.getDict().hasKey("/Resources") || !pageResources.isDictionary())
        return;
    std::set<std::string> names;
    const std::string text = group.getDict().hasKey("/Filter") ? "" : streamText(group);
    ContentWords words(text.data(), text.size());
    ContentWord w;
    while (words.next(w))
        if (w.kind == ContentWord::Other && w.size > 1 && w.text[0] == '/')
            names.emplace(w.text, w.size);
    QPDFObjectHandle own = QPDFObjectHandle::newDictionary();
    for (const std::string& kind : pageResources.getKeys()) {
        QPDFObjectHandle all = pageResources.getKey(kind);
        if (!all.isDictionary()) {
            own.replaceKey(kind, all);
            continue;
        }
        QPDFObjectHandle some = QPDFObjectHandle::newDictionary();
        for (const std::string& name : names)
            if (all.hasKey(name)) some.replaceKey(name, all.getKey(name));
        if (!some.getKeys().empty()) own.replaceKey(kind, some);
    }
    group.getDict().replaceKey("/Resources", own);
}

// A triangle shading as gl2ps writes it, unfiltered; false for any other.
bool triangleShading(QPDFObjectHandle sh, TriangleShading& out) {
    if (!sh.isStream()) return false;
    QPDFObjectHandle d = sh.getDict();
    auto is = [&](const char* key, int v) {
        return d.getKey(key).isInteger() && d.getKey(key).getIntValue() == v;
    };
    if (!is("/ShadingType", 4) || !is("/BitsPerCoordinate", 32) || !is("/BitsPerComponent", 8) ||
        !is("/BitsPerFlag", 8) || d.hasKey("/Filter") || d.hasKey("/Function"))
        return false;
    QPDFObjectHandle space = d.getKey("/ColorSpace");
    out.components = space.isNameAndEquals("/DeviceRGB")    ? 3
                     : space.isNameAndEquals("/DeviceGray") ? 1
                                                            : 0;
    QPDFObjectHandle decode = d.getKey("/Decode");
    if (!out.components || !decode.isArray()) return false;
    out.decode.clear();
    for (QPDFObjectHandle v : decode.getArrayAsVector()) {
        double x;
        if (!v.getValueAsNumber(x)) return false;
        out.decode.push_back(x);
    }
    out.data = streamText(sh);
    return true;
}

// Where a shading paints: its triangles, or the box its corners are decoded into, or
// the box it gives; false when it may paint anywhere it is not clipped.
bool shadingArea(QPDFObjectHandle sh, std::vector<PdfPolygon>& parts) {
    parts.clear();
    TriangleShading triangles;
    std::vector<double> corners;
    if (triangleShading(sh, triangles) && triangleCorners(triangles, corners)) {
        for (size_t k = 0; k + 5 < corners.size(); k += 6)
            parts.emplace_back(corners.begin() + k, corners.begin() + k + 6);
        return true;
    }
    QPDFObjectHandle d = sh.isStream() ? sh.getDict() : sh;
    if (!d.isDictionary()) return false;
    auto box = [&](QPDFObjectHandle a, bool ranges) {
        std::vector<double> v;
        if (!a.isArray() || a.getArrayNItems() < 4) return false;
        for (int k = 0; k < 4; ++k) {
            double x;
            if (!a.getArrayItem(k).getValueAsNumber(x) || !std::isfinite(x)) return false;
            v.push_back(x);
        }
        // a decode array gives x0 x1 y0 y1, a box x0 y0 x1 y1
        if (ranges) std::swap(v[1], v[2]);
        parts.push_back({v[0], v[1], v[2], v[1], v[2], v[3], v[0], v[3]});
        return true;
    };
    QPDFObjectHandle type = d.getKey("/ShadingType");
    const bool mesh = type.isInteger() && type.getIntValue() >= 4 && type.getIntValue() <= 7;
    if (mesh && box(d.getKey("/Decode"), true)) return true;
    return box(d.getKey("/BBox"), false);
}

// The box (x0 y0 x1 y1) of corners (x, y pairs, three per triangle); false for none.
bool boxOf(const std::vector<double>& corners, double box[4]) {
    if (corners.size() < 6) return false;
    box[0] = box[2] = corners[0], box[1] = box[3] = corners[1];
    for (size_t k = 0; k + 1 < corners.size(); k += 2) {
        box[0] = std::min(box[0], corners[k]), box[2] = std::max(box[2], corners[k]);
        box[1] = std::min(box[1], corners[k + 1]), box[3] = std::max(box[3], corners[k + 1]);
    }
    return true;
}

// A shading's triangles may lie on at most so many colour lines to be written by one
// parameter: Poppler looks a pixel's line up among them one by one.
const size_t kMostColourLines = 64;

// Poppler looks over some 460 pixels in the time it fills a piece of a triangle drawn from
// its corners' colours (0.3 us; measured on pdftoppm 22.12).
const double kPixelsPerPiece = 460;
const double kPixelsPerPoint150 = (150.0 / 72) * (150.0 / 72);

// A page whose shadings Poppler fills from their corners' colours in a third of a second
// is left so: cut and written by one parameter, its file would be larger, and no quicker
// to the eye.
const double kFewPagePieces = 1e6;

// The most triangles of a shading drawn on its own looked over for parts apart on the page.
const size_t kMostParted = 4096;

// The function of a shading written by its places along several colour lines, sampled
// (see colourLineSamples): a stream, which the file deflates (as dictionaries of straight
// pieces stitched, the functions of a page of many small balls made most of its file).
QPDFObjectHandle sampled(QPDF& doc, const std::vector<ColourLine>& lines) {
    std::string samples;
    samples.reserve(lines.size() * 6 * 3 * 2);
    for (const ColourLine& line : lines)
        for (double share : {0.0, 0.0, 1.0 / 3, 2.0 / 3, 1.0, 1.0})
            for (int k = 0; k < 3; ++k) {
                const double v = line.from[k] + share * (line.to[k] - line.from[k]);
                const long q = std::lround(65535 * std::min(1.0, std::max(0.0, v)));
                samples.push_back((char)(q >> 8));
                samples.push_back((char)(q & 0xff));
            }
    QPDFObjectHandle f = QPDFObjectHandle::newStream(&doc, samples);
    QPDFObjectHandle d = f.getDict();
    d.replaceKey("/FunctionType", QPDFObjectHandle::newInteger(0));
    d.replaceKey("/Domain", QPDFObjectHandle::parse("[0 1]"));
    d.replaceKey("/Range", QPDFObjectHandle::parse("[0 1 0 1 0 1]"));
    d.replaceKey("/Size", QPDFObjectHandle::parse(
                              "[" + std::to_string(colourLineSamples(lines.size())) + "]"));
    d.replaceKey("/BitsPerSample", QPDFObjectHandle::newInteger(16));
    return f;
}

// The shading obj (triangles as gl2ps writes them) written instead by the run's data,
// its corners' places along the colours function gives.
void writtenByParameter(QPDFObjectHandle obj, const LinedRun& run, QPDFObjectHandle function) {
    QPDFObjectHandle d = obj.getDict();
    QPDFObjectHandle places = QPDFObjectHandle::newArray();
    for (int k : {0, 2, 1, 3}) places.appendItem(QPDFObjectHandle::newReal(pdfNumber(run.box[k])));
    places.appendItem(QPDFObjectHandle::newInteger(0));
    places.appendItem(QPDFObjectHandle::newInteger(1));
    d.replaceKey("/Decode", places);
    d.replaceKey("/BitsPerCoordinate", QPDFObjectHandle::newInteger(16));
    d.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(16));
    d.replaceKey("/Function", function);
    obj.replaceStreamData(run.data, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
}

// Pieces of one colour and alpha written as fills under a state of that alpha (see
// pdf_flat_shadings.h), and other shadings under an alpha or a soft mask drawn in a
// group painted under it; the states and groups made are added to the page's
// resources.
class Flattener {
  public:
    Flattener(QPDF& doc, QPDFObjectHandle resources, double pageArea,
              const std::vector<unsigned char>& ramp)
        : doc_(doc),
          resources_(resources),
          ramp_(ramp),
          scanPieces_(pageArea * kPixelsPerPoint150 / kPixelsPerPiece) {}

    bool operator()(const std::string& state, const std::string& shading, std::string& fills) {
        if (state.empty()) return cut(shading, fills);
        QPDFObjectHandle states = resources_.getKey("/ExtGState");
        QPDFObjectHandle shadings = resources_.getKey("/Shading");
        if (!states.isDictionary() || !shadings.isDictionary()) return false;
        QPDFObjectHandle gs = states.getKey(state);
        if (!gs.isDictionary() || gs.getKeys().size() != 1) return false;
        // one alpha for the whole shading: Poppler's cairo output paints shadings
        // without it, fills with it
        if (gs.hasKey("/ca")) {
            TriangleShading colour;
            std::vector<double> corners, rgb;
            if (!triangleShading(shadings.getKey(shading), colour) || colour.components != 3)
                return false;
            if (!flatTriangles(colour, 1, corners, rgb))
                return triangleCorners(colour, corners) &&
                       groupDrawn(state, shading, corners, fills);
            fills = flatFills(corners, rgb, 3, state);
            replaced_.insert(shading);
            return true;
        }
        QPDFObjectHandle mask = gs.getKey("/SMask");
        if (!mask.isDictionary() || !mask.getKey("/S").isNameAndEquals("/Luminosity")) return false;
        QPDFObjectHandle group = mask.getKey("/G");
        if (!group.isStream() || group.getDict().hasKey("/Filter")) return false;
        // the group draws one grey shading and nothing else
        std::string draws = streamText(group);
        while (!draws.empty() && (draws.back() == '\n' || draws.back() == ' ')) draws.pop_back();
        if (draws.size() < 4 || draws.compare(draws.size() - 3, 3, " sh") != 0) return false;
        const std::string greyName = draws.substr(0, draws.size() - 3);
        TriangleShading grey, colour;
        if (!triangleShading(shadings.getKey(greyName), grey) || grey.components != 1 ||
            !triangleShading(shadings.getKey(shading), colour) || colour.components != 3)
            return false;
        std::vector<double> corners, greyCorners, rgb, alpha;
        // a hair of alpha marks a face's first corner (so that gl2ps keeps each
        // face's own alpha); it is no variation to the eye
        const bool flat = flatTriangles(colour, 1, corners, rgb);
        if (!flat && !triangleCorners(colour, corners)) return false;
        bool fillable = flat && uniformTriangles(grey, 2, greyCorners, alpha) &&
                        corners.size() == greyCorners.size();
        for (size_t k = 0; fillable && k < corners.size(); ++k)
            fillable = std::fabs(corners[k] - greyCorners[k]) <= 0.01;
        // else the shading as it is in a group: under one alpha where the mask is of one
        // grey, else under its mask
        if (!fillable) {
            if (uniformTriangles(grey, 2, greyCorners, alpha))
                return groupDrawn(alphaState(alpha[0]), shading, corners, fills);
            return groupDrawn(state, shading, corners, fills, true);
        }
        fills = flatFills(corners, rgb, 3, alphaState(alpha[0]));
        replaced_.insert(shading);
        return true;
    }

    // The shadings of the page's resources that fills now stand for.
    const std::set<std::string>& replaced() const { return replaced_; }

    // The shadings drawn on their own left to be drawn from their corners' colours.
    const std::set<QPDFObjGen>& asCorners() const { return asCorners_; }

    // Where a group of shadings made here paints: its box; false for any other name.
    bool boxedArea(const std::string& form, std::vector<PdfPolygon>& parts) const {
        auto b = boxed_.find(form);
        if (b == boxed_.end()) return false;
        parts.assign(1, b->second);
        return true;
    }

    // The shading a group made here draws; empty for any other name.
    std::string shadingOf(const std::string& group) const {
        auto g = drawnBy_.find(group);
        return g == drawnBy_.end() ? "" : g->second;
    }

  private:
    // A shading drawn in a transparency group that holds it, the group painted
    // under the state: Poppler paints a shading itself opaque under a soft mask (its
    // own rasteriser) or a constant alpha (its rasteriser and cairo), but every
    // reader lays a group on under either. A soft mask (masked) is set within a group
    // of the shading's box, which holds that group: Poppler draws a mask over the whole
    // of the group it is set in, and set on the page it took the time of a page each.
    bool groupDrawn(const std::string& state, const std::string& shading,
                    const std::vector<double>& corners, std::string& fills, bool masked = false) {
        QPDFObjectHandle forms = resources_.getKey("/XObject");
        if (!forms.isDictionary()) {
            if (resources_.hasKey("/XObject")) return false;
            forms = QPDFObjectHandle::newDictionary();
            resources_.replaceKey("/XObject", forms);
        }
        auto made = groups_.find(shading);
        const std::string name =
            made != groups_.end() ? made->second : "/ZkShade" + std::to_string(groups_.size());
        if (made == groups_.end()) {
            double box[4];
            if (!boxOf(corners, box)) return false;
            QPDFObjectHandle shadings = QPDFObjectHandle::newDictionary();
            shadings.replaceKey(shading, resources_.getKey("/Shading").getKey(shading));
            QPDFObjectHandle own = QPDFObjectHandle::newDictionary();
            own.replaceKey("/Shading", shadings);
            if (forms.hasKey(name)) return false;
            // a point around, for the smoothing of the outline
            forms.replaceKey(name, group(shading + " sh\n", box, own));
            boxes_[name] = {box[0], box[1], box[2], box[3]};
            groups_[shading] = name;
            drawnBy_[name] = shading;
        }
        replaced_.insert(shading);  // the group holds it itself
        if (!masked) {
            fills = state + " gs\n" + name + " Do\n";
            return true;
        }
        const std::string layer = "/ZkMasked" + std::to_string(layers_++);
        if (forms.hasKey(layer)) return false;
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        states.replaceKey(state, resources_.getKey("/ExtGState").getKey(state));
        QPDFObjectHandle inner = QPDFObjectHandle::newDictionary();
        inner.replaceKey(name, forms.getKey(name));
        QPDFObjectHandle own = QPDFObjectHandle::newDictionary();
        own.replaceKey("/ExtGState", states);
        own.replaceKey("/XObject", inner);
        forms.replaceKey(layer, group(state + " gs\n" + name + " Do\n", boxes_[name].data(), own));
        drawnBy_[layer] = shading;
        fills = layer + " Do\n";
        return true;
    }

    // A shading drawn on its own ("/Sh1 sh"). Poppler fills a triangle drawn from its
    // corners' colours piece by piece (see cornerPieces), and paints one written by a
    // parameter pixel by pixel but then looks over the bitmap it paints into: what costs
    // it more pieces than such a look is cut into parts apart on the page (see
    // partsApart), and each part that costs more pieces than a group of its box is
    // written by one parameter (see linedRuns) in such a group (see boxed); the other
    // parts stay drawn from their corners' colours, as one shading.
    bool cut(const std::string& shading, std::string& fills) {
        QPDFObjectHandle shadings = resources_.getKey("/Shading");
        if (!shadings.isDictionary()) return false;
        auto made = runs_.find(shading);
        if (made == runs_.end()) {
            made = runs_.emplace(shading, std::string()).first;
            QPDFObjectHandle sh = shadings.getKey(shading);
            TriangleShading triangles;
            std::string onIt;
            // a section's colours, looked up by one parameter as the window does
            if (!triangleShading(sh, triangles) || onRamp(triangles, ramp_, onIt)) return false;
            if (pagePieces() < kFewPagePieces || (double)cornerPieces(triangles) < scanPieces_) {
                asCorners_.insert(sh.getObjGen());
                return false;
            }
            std::vector<ShadingPart> parts = partsApart(triangles, 1, kMostParted);
            if (parts.empty()) {  // too many to look over: one part
                std::vector<double> corners;
                parts.push_back({triangles.data, {}});
                if (!triangleCorners(triangles, corners) || !boxOf(corners, parts.back().box))
                    return false;
            }
            // a copy of the shading of other triangles, under a name the page has not used
            auto copy = [&](std::string data) {
                std::string name;
                do name = "/ZkRun" + std::to_string(cuts_++);
                while (shadings.hasKey(name));
                QPDFObjectHandle dict = sh.getDict().shallowCopy();
                dict.removeKey("/Length");
                QPDFObjectHandle made = QPDFObjectHandle::newStream(&doc_, std::move(data));
                made.replaceDict(dict);
                shadings.replaceKey(name, made);
                return name;
            };
            std::string corners, drawn;
            for (ShadingPart& part : parts) {
                triangles.data = std::move(part.data);
                // Poppler's time, in pieces: from the corners' colours, or by one parameter
                // in runs each followed by a look over the page or over a group's box
                const double pieces = (double)cornerPieces(triangles);
                if (pieces < std::min(scanPieces_, groupPieces(part.box, 1))) {
                    corners += triangles.data;
                    continue;
                }
                const std::vector<LinedRun> runs = linedRuns(triangles, kMostColourLines);
                const double looks = (double)runs.size(), grouped = groupPieces(part.box, looks);
                if (runs.empty() || pieces <= std::min(looks * scanPieces_, grouped)) {
                    corners += triangles.data;
                    continue;
                }
                const bool inGroup = grouped < looks * scanPieces_;
                std::string names;
                for (const LinedRun& run : runs) {
                    const std::string name = copy(std::string());
                    writtenByParameter(shadings.getKey(name), run, sampled(doc_, run.lines));
                    names += name + " sh\n";
                }
                const std::string inBox = inGroup ? boxed(names, part.box) : "";
                drawn += inBox.empty() ? names : inBox;
            }
            if (drawn.empty()) {  // every part cheaper as it is
                asCorners_.insert(sh.getObjGen());
                return false;
            }
            if (!corners.empty()) {
                const std::string name = copy(std::move(corners));
                asCorners_.insert(shadings.getKey(name).getObjGen());
                drawn = name + " sh\n" + drawn;
            }
            made->second = drawn;
        }
        if (made->second.empty()) return false;
        fills = made->second;
        replaced_.insert(shading);
        return true;
    }

    // The pieces Poppler fills for all the page's shadings drawn from their corners' colours.
    double pagePieces() {
        if (pagePieces_ >= 0) return pagePieces_;
        pagePieces_ = 0;
        QPDFObjectHandle shadings = resources_.getKey("/Shading");
        TriangleShading triangles;
        if (shadings.isDictionary())
            for (auto& sh : shadings.getDictAsMap())
                if (triangleShading(sh.second, triangles))
                    pagePieces_ += (double)cornerPieces(triangles);
        return pagePieces_;
    }

    // The pieces from corners' colours Poppler fills in the time it makes, paints and
    // lays on a group of the box with so many shadings of one parameter in it, each
    // followed by a look over the box (measured: some 0.25 ms for a ball of 16 points).
    double groupPieces(const double* box, double looks) const {
        return 800 + (4 + looks) * (box[2] - box[0] + 2) * (box[3] - box[1] + 2) *
                         kPixelsPerPoint150 / kPixelsPerPiece;
    }

    // The words that paint what draws paints (shadings of the page, "/Sh1 sh ...") as a
    // transparency group of the box (x0 y0 x1 y1) under an alpha a hair below 1; empty
    // where no group can be made. Poppler paints a shading of one parameter into a bitmap
    // as large as the one it draws into and then looks the whole of it over: a page of a
    // thousand small balls took it seconds more than their pixels. Drawn into a group, that
    // bitmap is the group's box. Poppler sees no need of a group under an alpha of 1, and
    // 0.9999 differs from it by less than a thousandth of a step of 255.
    std::string boxed(const std::string& draws, const double* box) {
        if (!resources_.getKey("/ExtGState").isDictionary()) {
            if (resources_.hasKey("/ExtGState")) return "";
            resources_.replaceKey("/ExtGState", QPDFObjectHandle::newDictionary());
        }
        QPDFObjectHandle forms = resources_.getKey("/XObject");
        if (!forms.isDictionary()) {
            if (resources_.hasKey("/XObject")) return "";
            forms = QPDFObjectHandle::newDictionary();
            resources_.replaceKey("/XObject", forms);
        }
        std::string name;
        do name = "/ZkBox" + std::to_string(boxNames_++);
        while (forms.hasKey(name));
        // the group's own shadings: those it names
        QPDFObjectHandle page = resources_.getKey("/Shading"),
                         shadings = QPDFObjectHandle::newDictionary();
        ContentWords words(draws.data(), draws.size());
        ContentWord w;
        while (words.next(w))
            if (w.kind == ContentWord::Other && w.size > 1 && w.text[0] == '/') {
                const std::string named(w.text, w.size);
                shadings.replaceKey(named, page.getKey(named));
                replaced_.insert(named);  // the group holds it itself
            }
        QPDFObjectHandle own = QPDFObjectHandle::newDictionary();
        own.replaceKey("/Shading", shadings);
        forms.replaceKey(name, group(draws, box, own));
        boxes_[name] = {box[0], box[1], box[2], box[3]};
        boxed_[name] = {box[0], box[1], box[2], box[1], box[2], box[3], box[0], box[3]};
        return "q " + alphaState(0.9999) + " gs " + name + " Do Q\n";
    }

    // A form of a transparency group that draws text with its own resources over the box
    // (x0 y0 x1 y1), a point wider each way for the smoothing of what it draws.
    QPDFObjectHandle group(const std::string& text, const double* box, QPDFObjectHandle own) {
        QPDFObjectHandle bbox = QPDFObjectHandle::newArray();
        for (int k = 0; k < 4; ++k)
            bbox.appendItem(QPDFObjectHandle::newReal(pdfNumber(box[k] + (k < 2 ? -1 : 1))));
        QPDFObjectHandle kind = QPDFObjectHandle::newDictionary();
        kind.replaceKey("/S", QPDFObjectHandle::newName("/Transparency"));
        QPDFObjectHandle form = QPDFObjectHandle::newStream(&doc_, text);
        QPDFObjectHandle dict = form.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        dict.replaceKey("/BBox", bbox);
        dict.replaceKey("/Group", kind);
        dict.replaceKey("/Resources", own);
        return form;
    }

    std::string alphaState(double alpha) {
        const std::string value = pdfNumber(alpha);
        for (auto& m : made_)
            if (m.first == value) return m.second;
        // (a page finished before holds states of these names already)
        std::string name;
        for (size_t k = made_.size(); name.empty() || resources_.getKey("/ExtGState").hasKey(name);)
            name = "/ZkAlpha" + std::to_string(k++);
        QPDFObjectHandle gs = QPDFObjectHandle::newDictionary();
        gs.replaceKey("/ca", QPDFObjectHandle::newReal(value));
        resources_.getKey("/ExtGState").replaceKey(name, doc_.makeIndirectObject(gs));
        made_.emplace_back(value, name);
        return name;
    }

    QPDF& doc_;
    QPDFObjectHandle resources_;
    const std::vector<unsigned char>& ramp_;  // the sections' colours
    // Poppler looks over the bitmap it draws into after each shading of one parameter it
    // paints: in that time at 150 dots an inch it fills so many pieces from corners' colours
    double scanPieces_;
    std::set<QPDFObjGen> asCorners_;
    double pagePieces_ = -1;                   // see pagePieces
    size_t boxNames_ = 0;                      // names of groups of boxes tried
    std::map<std::string, PdfPolygon> boxed_;  // groups of shadings made, and their boxes
    std::vector<std::pair<std::string, std::string>> made_;
    std::map<std::string, std::string> groups_, drawnBy_;  // shading to group, and back
    std::map<std::string, std::array<double, 4>> boxes_;   // of a group, its shading's box
    int layers_ = 0;                                       // groups of masked groups made
    std::set<std::string> replaced_;
    std::map<std::string, std::string> runs_;  // what stands for a shading cut into runs
    size_t cuts_ = 0;                          // runs made
};

// The file read back: no warning, every object and every stream decodes.
bool readsBack(const std::string& pdf, std::string& why) {
    QPDF check;
    check.setSuppressWarnings(true);
    check.setAttemptRecovery(false);
    check.processMemoryFile("finished", pdf.data(), pdf.size());
    if (check.getAllPages().empty()) {
        why = "no page";
        return false;
    }
    for (QPDFObjectHandle obj : check.getAllObjects())
        if (obj.isStream() && !obj.pipeStreamData(nullptr, 0, qpdf_dl_all, true)) {
            why = "a stream does not decode";
            return false;
        }
    if (check.anyWarnings()) {
        why = check.getWarnings().front().what();
        return false;
    }
    return true;
}

// The words of a content stream given to the page as it is finished: numbers with an
// exponent written in fixed point, the soft masks' grey ("/TrG3 Do") no longer painted
// on the page, and a shading painted under a graphics state ("/GS1 gs /Sh1 sh")
// replaced by the fills that stand for it, when there are such. The stream is read a
// few words ahead, never copied.
class ContentFeed {
  public:
    ContentFeed(const char* data, size_t size, const ShadingFills& fills, JoinedPage& page,
                std::set<std::string>* named = nullptr, const std::function<bool()>* go = nullptr)
        : words_(data, size), fills_(fills), page_(page), named_(named), go_(go) {}

    void run() {
        std::string replacement;
        size_t words = 0;
        while (fill(1)) {
            if (go_ && *go_ && ++words % 4096 == 0 && !(*go_)()) return;
            settle(0);
            const Word& w = ahead_.front();
            if (meaningful(0) && w.word.text[0] == '/' && fills_) {
                // the next three words that say something
                size_t at[4] = {0, 0, 0, 0}, n = 1;
                for (size_t j = 1; n < 4 && fill(j + 1); ++j) {
                    settle(j);
                    if (meaningful(j)) at[n++] = j;
                }
                if (n == 4 && is(at[1], "gs") && is(at[3], "sh") &&
                    ahead_[at[2]].word.text[0] == '/' &&
                    fills_(text(at[0]), text(at[2]), replacement)) {
                    ahead_.erase(ahead_.begin(), ahead_.begin() + (long)at[3] + 1);
                    settled_ -= at[3] + 1;
                    const std::string& held = page_.hold(std::move(replacement));
                    replacement = std::string();
                    ContentWords more(held.data(), held.size());
                    ContentWord m;
                    while (more.next(m)) give(m, false);
                    continue;
                }
                // a shading drawn on its own
                if (n >= 2 && is(at[1], "sh") && fills_("", text(at[0]), replacement)) {
                    ahead_.erase(ahead_.begin(), ahead_.begin() + (long)at[1] + 1);
                    settled_ -= at[1] + 1;
                    const std::string& held = page_.hold(std::move(replacement));
                    replacement = std::string();
                    ContentWords more(held.data(), held.size());
                    ContentWord m;
                    while (more.next(m)) give(m, false);
                    continue;
                }
            }
            give(ahead_.front().word, ahead_.front().cleared);
            ahead_.pop_front();
            --settled_;
        }
    }

  private:
    struct Word {
        ContentWord word;
        bool cleared;
    };

    // At least n words ahead, unless the stream ends first.
    bool fill(size_t n) {
        ContentWord w;
        while (ahead_.size() < n && words_.next(w)) ahead_.push_back({w, false});
        return ahead_.size() >= n;
    }

    // Whether the grey of a soft mask drawn is cleared, for the words up to k: a name
    // /TrG... followed by Do, the spaces between them with them.
    void settle(size_t k) {
        for (; settled_ <= k; ++settled_) {
            const Word& w = ahead_[settled_];
            if (w.cleared || w.word.kind != ContentWord::Other || w.word.size < 4 ||
                std::memcmp(w.word.text, "/TrG", 4) != 0)
                continue;
            size_t next = settled_ + 1;
            while (fill(next + 1) && ahead_[next].word.kind == ContentWord::Space) ++next;
            if (next < ahead_.size() && is(next, "Do"))
                for (size_t j = settled_; j <= next; ++j) ahead_[j].cleared = true;
        }
    }

    bool meaningful(size_t k) const {
        const Word& w = ahead_[k];
        return w.word.kind != ContentWord::Space && w.word.size > 0 && !w.cleared;
    }

    bool is(size_t k, const char* t) const {
        const ContentWord& w = ahead_[k].word;
        return !ahead_[k].cleared && w.size == std::strlen(t) &&
               std::equal(w.text, w.text + w.size, t);
    }

    std::string text(size_t k) const {
        return std::string(ahead_[k].word.text, ahead_[k].word.size);
    }

    void give(const ContentWord& w, bool cleared) {
        if (named_ && !cleared && w.kind == ContentWord::Other && w.size > 1 && w.text[0] == '/')
            named_->emplace(w.text, w.size);
        if (cleared) {
            page_.put(w.kind, std::string());
        } else if (w.kind == ContentWord::Operator && mayBeNumber(w)) {
            const std::string t(w.text, w.size);
            if (hasExponentForm(t))
                page_.put(ContentWord::Number, pdfNumber(std::strtod(t.c_str(), nullptr)));
            else
                page_.keep(w);
        } else {
            page_.keep(w);
        }
    }

    // whether an operator may be a number written with an exponent
    static bool mayBeNumber(const ContentWord& w) {
        const char c = w.text[0];
        return w.size > 1 && (isDigit(c) || c == '.' || c == '+' || c == '-');
    }

    ContentWords words_;
    const ShadingFills& fills_;
    JoinedPage& page_;
    std::set<std::string>* named_;  // the names the page still says, when wanted
    const std::function<bool()>* go_;
    std::deque<Word> ahead_;
    size_t settled_ = 0;  // how many words ahead are known cleared or not
};

// The page's text finished where it lies, written into the file as the file is
// written: it is held once, as gl2ps wrote it, and not again as finished.
class FinishedPage : public QPDFObjectHandle::StreamDataProvider {
  public:
    FinishedPage(std::shared_ptr<Buffer> text, const ShadingFills& fills, const ShadingArea& area,
                 std::set<std::string>& named, const std::function<bool()>& go)
        : text_(std::move(text)), page_(area) {
        ContentFeed(reinterpret_cast<const char*>(text_->getBuffer()), text_->getSize(), fills,
                    page_, &named, &go)
            .run();
        if (!go || go()) page_.join(go);
    }

    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override {
        page_.write([pipeline](const char* text, size_t size) { pipeline->write(text, size); });
        pipeline->finish();
    }

  private:
    std::shared_ptr<Buffer> text_;
    JoinedPage page_;
};

// The document read by load, finished and written to out (not yet read back).
// The CPU seconds of the process so far.
double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

bool finish(const std::function<void(QPDF&)>& load, std::string& out, std::string& why,
            const FinishBound& bound) {
    const double start = cpuSeconds();
    const std::function<bool()>& go = bound.go;
    auto stop = [&] {
        if (!go || go()) return false;
        why = "stopped";
        return true;
    };
    QPDF doc;
    doc.setSuppressWarnings(true);
    // a file not laid out as its own table says is not gl2ps's: better left alone
    doc.setAttemptRecovery(false);
    load(doc);
    std::vector<QPDFObjectHandle> pages = doc.getAllPages();
    if (pages.empty()) {
        why = "no page";
        return false;
    }
    QPDFObjectHandle page = pages.front();
    QPDFObjectHandle resources = page.getKey("/Resources");
    // one dictionary of resources for the page and the groups of its soft masks
    if (resources.isDictionary() && !resources.isIndirect()) {
        resources = doc.makeIndirectObject(resources);
        page.replaceKey("/Resources", resources);
    }
    // the document information holds the title, free text; the rest is numbers
    QPDFObjectHandle info = doc.getTrailer().getKey("/Info");
    std::vector<QPDFObjectHandle> texts;
    for (QPDFObjectHandle obj : doc.getAllObjects()) {
        if (info.isIndirect() && obj.getObjGen() == info.getObjGen()) continue;
        if (obj.isStream()) {
            fixedPoint(obj.getDict());
            if (drawsText(obj)) texts.push_back(obj);
        } else {
            fixedPoint(obj);
        }
        if (obj.isDictionary() && obj.hasKey("/SMask"))
            mendSoftMask(obj.getKey("/SMask"), resources);
    }
    QPDFObjectHandle contents = page.getKey("/Contents");
    double media[4] = {0, 0, 0, 0};
    QPDFObjectHandle mediaBox = page.getKey("/MediaBox");
    for (int k = 0; k < 4 && mediaBox.isArray() && k < mediaBox.getArrayNItems(); ++k)
        if (!mediaBox.getArrayItem(k).getValueAsNumber(media[k])) media[k] = 0;
    const std::vector<unsigned char> ramp = sectionRamp();
    Flattener flatten(doc, resources, std::fabs((media[2] - media[0]) * (media[3] - media[1])),
                      ramp);
    auto area = [&](const std::string& name, std::vector<PdfPolygon>& parts) {
        if (flatten.boxedArea(name, parts)) return true;
        const std::string drawn = flatten.shadingOf(name);
        QPDFObjectHandle forms = resources.getKey("/XObject");
        if (drawn.empty() && forms.isDictionary() && forms.hasKey(name)) return false;
        return shadingArea(resources.getKey("/Shading").getKey(drawn.empty() ? name : drawn),
                           parts);
    };
    // the names the texts still say once finished
    std::set<std::string> named;
    for (QPDFObjectHandle obj : texts) {
        const bool pageText = contents.isStream() && obj.getObjGen() == contents.getObjGen() &&
                              resources.isDictionary();
        if (pageText) {
            obj.replaceStreamData(std::make_shared<FinishedPage>(
                                      obj.getRawStreamData(), std::ref(flatten), area, named, go),
                                  QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        } else {
            const std::string text = finishContent(streamText(obj));
            ContentWords words(text.data(), text.size());
            ContentWord w;
            while (words.next(w))
                if (w.kind == ContentWord::Other && w.size > 1 && w.text[0] == '/')
                    named.emplace(w.text, w.size);
            obj.replaceStreamData(text, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        }
    }
    if (stop()) return false;
    if (bound.mayWrite && !bound.mayWrite(cpuSeconds() - start, doc.getObjectCount())) {
        why = "stopped";
        return false;
    }
    // shadings that fills stand for everywhere they were painted are left out of the
    // file: a page of translucent faces otherwise carries each face twice
    QPDFObjectHandle shadings =
        resources.isDictionary() ? resources.getKey("/Shading") : QPDFObjectHandle::newNull();
    if (shadings.isDictionary())
        for (const std::string& name : flatten.replaced())
            if (!named.count(name)) shadings.removeKey(name);
    // and the states no text names any longer (a soft mask the page no longer sets, its
    // group's own resources hold it where it sets it)
    QPDFObjectHandle states =
        resources.isDictionary() ? resources.getKey("/ExtGState") : QPDFObjectHandle::newNull();
    if (states.isDictionary())
        for (const std::string& name : states.getKeys())
            if (!named.count(name)) states.removeKey(name);
    // shadings of colours on one line, of the sections' ramp, or of triangles each on one of a
    // few lines, by a parameter along them, which Poppler paints pixel by pixel (see
    // pdf_colour_line.h)
    QPDFObjectHandle rampFunction;
    for (QPDFObjectHandle obj : doc.getAllObjects()) {
        TriangleShading triangles;
        std::string data;
        double from[3], to[3];
        if (!triangleShading(obj, triangles) || flatten.asCorners().count(obj.getObjGen()))
            continue;
        const bool line = onOneColourLine(triangles, data, from, to);
        std::vector<ColourLine> lines;
        const bool ramped = !line && onRamp(triangles, ramp, data);
        if (!line && !ramped && !onColourLines(triangles, kMostColourLines, data, lines)) continue;
        if (ramped && !rampFunction.isInitialized()) {
            rampFunction = QPDFObjectHandle::newStream(
                &doc, std::string(reinterpret_cast<const char*>(ramp.data()), ramp.size()));
            QPDFObjectHandle f = rampFunction.getDict();
            f.replaceKey("/FunctionType", QPDFObjectHandle::newInteger(0));
            f.replaceKey("/Domain", QPDFObjectHandle::parse("[0 1]"));
            f.replaceKey("/Range", QPDFObjectHandle::parse("[0 1 0 1 0 1]"));
            f.replaceKey("/Size",
                         QPDFObjectHandle::parse("[" + std::to_string(ramp.size() / 3) + "]"));
            f.replaceKey("/BitsPerSample", QPDFObjectHandle::newInteger(8));
        }
        QPDFObjectHandle d = obj.getDict();
        QPDFObjectHandle decode = QPDFObjectHandle::newArray();
        for (int k = 0; k < 4; ++k)
            decode.appendItem(QPDFObjectHandle::newReal(pdfNumber(triangles.decode[k])));
        decode.appendItem(QPDFObjectHandle::newInteger(0));
        decode.appendItem(QPDFObjectHandle::newInteger(1));
        QPDFObjectHandle c0 = QPDFObjectHandle::newArray(), c1 = QPDFObjectHandle::newArray();
        for (int k = 0; line && k < 3; ++k) {
            c0.appendItem(QPDFObjectHandle::newReal(pdfNumber(from[k])));
            c1.appendItem(QPDFObjectHandle::newReal(pdfNumber(to[k])));
        }
        QPDFObjectHandle straight = QPDFObjectHandle::newDictionary();
        straight.replaceKey("/FunctionType", QPDFObjectHandle::newInteger(2));
        straight.replaceKey("/Domain", QPDFObjectHandle::parse("[0 1]"));
        straight.replaceKey("/C0", c0);
        straight.replaceKey("/C1", c1);
        straight.replaceKey("/N", QPDFObjectHandle::newInteger(1));
        d.replaceKey("/Decode", decode);
        d.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(16));
        d.replaceKey("/Function", line ? straight : ramped ? rampFunction : sampled(doc, lines));
        obj.replaceStreamData(data, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    }
    if (stop()) return false;
    Pl_String written("finished", nullptr, out);
    QPDFWriter writer(doc);
    writer.setOutputPipeline(&written);
    writer.setStreamDataMode(qpdf_s_compress);
    // zlib's fastest level: a large page is finished a fifth quicker, for a file about
    // 1 % larger
    Pl_Flate::setCompressionLevel(1);
    writer.setObjectStreamMode(qpdf_o_disable);
    // the same page gives the same file
    writer.setStaticID(true);
    writer.write();
    return true;
}

// The document read by load, finished, written to out and read back.
bool finishAndCheck(const std::function<void(QPDF&)>& load, std::string& out, std::string& why,
                    const FinishBound& bound) {
    out.clear();
    why.clear();
    try {
        // the document and the page's words are let go before the file is read back
        if (finish(load, out, why, bound) && readsBack(out, why)) return true;
    } catch (const std::exception& e) {
        why = e.what();
    }
    out.clear();
    out.shrink_to_fit();
    if (why.empty()) why = "unreadable";
    return false;
}

}  // namespace

bool hasExponentForm(const std::string& t) {
    size_t i = 0, n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && isDigit(t[i])) ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && isDigit(t[i])) ++i, ++digits;
    }
    if (!digits || i >= n || (t[i] != 'e' && t[i] != 'E')) return false;
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    if (i >= n) return false;
    while (i < n && isDigit(t[i])) ++i;
    return i == n;
}

std::string pdfNumber(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::string finishContent(const std::string& content, const ShadingFills& fills,
                          const ShadingArea& area) {
    JoinedPage page(area);
    ContentFeed(content.data(), content.size(), fills, page).run();
    page.join();
    // measured first, so that the text is made once at its size
    size_t size = 0;
    page.write([&size](const char*, size_t n) { size += n; });
    std::string out;
    out.reserve(size);
    page.write([&out](const char* text, size_t n) { out.append(text, n); });
    return out;
}

bool finishPdf(const std::string& pdf, std::string& out, std::string& why,
               const FinishBound& bound) {
    return finishAndCheck(
        [&pdf](QPDF& doc) { doc.processMemoryFile("gl2ps", pdf.data(), pdf.size()); }, out, why,
        bound);
}

bool finishPdf(FILE* pdf, std::string& out, std::string& why, const FinishBound& bound) {
    return finishAndCheck([pdf](QPDF& doc) { doc.processInputSource(pdfFileSource(pdf, "gl2ps")); },
                          out, why, bound);
}
