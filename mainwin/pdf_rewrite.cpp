// Finishing gl2ps's PDF: streams deflated, numbers in fixed point, offsets anew.
#include "mainwin/pdf_rewrite.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

bool isWhite(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c) {
    // strchr also finds the terminating zero of its list, so without the first test a NUL byte
    // would count as a delimiter.
    return c && std::strchr("()<>[]{}/%", c);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// [+-] digits [. digits] e [+-] digits, or with the digits only after the point
bool hasExponentForm(const std::string& t) {
    // "9.4e-05" and ".5E3" pass; "e5" fails for want of a digit before the exponent, "1e" and
    // "1e+" for want of one after it, and "1e5x" because the whole token must be used up.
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

size_t skipWhite(const std::string& s, size_t i, size_t end) {
    while (i < end && isWhite(s[i])) ++i;
    return i;
}

// A non-negative integer at i; npos when there is none.
size_t readInt(const std::string& s, size_t i, size_t end, long long& v) {
    if (i >= end || !isDigit(s[i])) return std::string::npos;
    v = 0;
    while (i < end && isDigit(s[i])) {
        // Tested before each multiplication, so v stays far below the range of long long however
        // many digits follow. Leading zeros cost nothing, which the ten-digit offsets of the table
        // need.
        if (v > (1LL << 40)) return std::string::npos;
        v = v * 10 + (s[i++] - '0');
    }
    return i;
}

bool startsWith(const std::string& s, size_t i, const char* word) {
    // i may equal the size of s, which gives false, but a larger i makes compare throw: npos must
    // be ruled out before the call. The match knows no end limit, so callers check the bounds
    // themselves where it matters.
    return s.compare(i, std::strlen(word), word) == 0;
}

// Position just after the dictionary that opens at i ("<<"), strings skipped.
size_t dictionaryEnd(const std::string& s, size_t i, size_t end) {
    // Counts the open "<<", so that the ">>" of a nested dictionary does not end the outer one: in
    // "<< /A << /B 1 >> >>" the depth goes 1, 2, 1, 0 and the position after the last ">>" is
    // returned.
    int depth = 0;
    while (i < end) {
        const char c = s[i];
        if (c == '(') {
            int strings = 1;
            for (++i; i < end && strings; ++i) {
                if (s[i] == '\\')
                    ++i;
                else if (s[i] == '(')
                    ++strings;
                else if (s[i] == ')')
                    --strings;
            }
        } else if (startsWith(s, i, "<<")) {
            ++depth;
            i += 2;
        } else if (startsWith(s, i, ">>")) {
            i += 2;
            if (--depth == 0) return i;
        } else {
            ++i;
        }
    }
    return std::string::npos;
}

// The value of /Length in a dictionary: [start, end) of "n" or "n g R" in dict, and
// the object it refers to (-1 when direct).
bool findLength(const std::string& dict, size_t& start, size_t& stop, long long& value,
                long long& ref) {
    for (size_t p = dict.find("/Length"); p != std::string::npos; p = dict.find("/Length", p + 1)) {
        const size_t v = skipWhite(dict, p + 7, dict.size());
        if (v == p + 7) continue;  // another name, /Length1 say
        size_t q = readInt(dict, v, dict.size(), value);
        if (q == std::string::npos) return false;
        // The range begins at the slash of the name, so a caller replacing it rewrites the name
        // and the value together. For "/Length 12 0 R" it runs to just after the R, and value and
        // ref are both 12, the object's number and not yet a length.
        start = p;
        stop = q;
        ref = -1;
        long long gen;
        size_t g = skipWhite(dict, q, dict.size());
        // A second integer counts as a generation only when white space separates it from the
        // first and an R follows; in "/Length 120 /Filter" nothing is read here and 120 is the
        // length itself.
        size_t r = g > q ? readInt(dict, g, dict.size(), gen) : std::string::npos;
        if (r != std::string::npos) {
            r = skipWhite(dict, r, dict.size());
            if (r < dict.size() && dict[r] == 'R') {
                ref = value;
                stop = r + 1;
            }
        }
        return true;
    }
    return false;
}

bool deflate(const std::string& in, std::string& out) {
    // compressBound gives the most that the packed data can need; compress2 then puts the true
    // size in its place, and the second resize cuts the string to it.
    uLongf size = compressBound((uLong)in.size());
    out.resize(size);
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size,
                  reinterpret_cast<const Bytef*>(in.data()), (uLong)in.size(),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

// gl2ps gives a face whose corners differ in alpha a soft mask of its alpha as grey
// levels, but names the mask's alpha channel (/S /Alpha), which is 1 wherever the
// grey is painted, and it also paints that grey on the page ("/TrGn Do") right
// under the face: the face came out opaque. The mask is its luminosity, and its
// grey belongs to no page.
std::string mendSoftMasks(std::string text, bool content) {
    const std::string alpha = "/SMask << /S /Alpha ";
    // The search goes on behind each replacement, and the new text does not hold the old one, so
    // the loop ends.
    for (size_t p = text.find(alpha); p != std::string::npos; p = text.find(alpha, p + 1))
        text.replace(p, alpha.size(), "/SMask << /S /Luminosity ");
    if (!content) return text;
    std::string out;
    out.reserve(text.size());
    size_t line = 0;
    while (line < text.size()) {
        size_t end = text.find('\n', line);
        end = end == std::string::npos ? text.size() : end + 1;
        long long n;
        const size_t digits =
            startsWith(text, line, "/TrG") ? readInt(text, line + 4, end, n) : std::string::npos;
        // Only a line that is exactly a mask's paint command is dropped: "/TrG5 Do" with its
        // newline goes, while a line with anything else after the number is copied unchanged.
        if (digits == std::string::npos || !startsWith(text, digits, " Do\n"))
            out.append(text, line, end - line);
        line = end;
    }
    return out;
}

struct Entry {
    long long number, generation;
    size_t offset;
};

}  // namespace

std::string pdfNumber(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    // Zeros are stripped only behind a point, and the point stops them: "100.000000" becomes
    // "100", not "1". A tiny negative number prints as "-0.000000" and shrinks to "-0", which the
    // last line turns into "0".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::string fixedPointNumbers(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    // Each round takes one token from i to j and copies it unchanged unless it is a number in
    // exponent form. Strings, comments, hex strings and names are taken whole, so digits inside
    // them are never tested: the name "/1e5" stays, while a bare 1e5 becomes 100000.
    while (i < n) {
        const char c = text[i];
        size_t j = i + 1;
        if (c == '(') {  // a string, with its nested brackets and escapes
            for (int depth = 1; j < n && depth; ++j) {
                if (text[j] == '\\')
                    ++j;
                else if (text[j] == '(')
                    ++depth;
                else if (text[j] == ')')
                    --depth;
            }
        } else if (c == '%') {  // a comment, to the end of its line
            while (j < n && text[j] != '\n' && text[j] != '\r') ++j;
        } else if (c == '<' && j < n && text[j] == '<') {  // a dictionary opens
            // Both signs are taken at once; otherwise the second "<" would open a hex string and
            // hide the numbers up to the next ">".
            ++j;
        } else if (c == '<') {  // a hex string
            while (j < n && text[j] != '>') ++j;
        } else if (c == '/') {  // a name, whatever it spells
            while (j < n && !isWhite(text[j]) && !isDelimiter(text[j])) ++j;
        } else if (!isWhite(c) && !isDelimiter(c)) {
            while (j < n && !isWhite(text[j]) && !isDelimiter(text[j])) ++j;
            const std::string token = text.substr(i, j - i);
            if (hasExponentForm(token)) {
                out += pdfNumber(std::strtod(token.c_str(), nullptr));
                i = j;
                continue;
            }
        }
        // An escape at the very end of an unclosed string moves j one past the text.
        j = std::min(j, n);
        out.append(text, i, j - i);
        i = j;
    }
    return out;
}

namespace {

// Reads the cross-reference table, finds the bounds of each object from it, then writes the
// objects in file order with a table of their new offsets. It returns false at the first thing
// that does not fit, perhaps with out partly filled, which rewritePdf then empties.
bool rewrite(const std::string& pdf, std::string& out) {
    const size_t npos = std::string::npos;
    // the cross-reference table: one section from object 0, as gl2ps writes it
    const size_t sx = pdf.rfind("startxref");
    // The last "startxref" is the one that counts. The offset behind it must point to the word
    // "xref" somewhere before it.
    long long xref = 0;
    if (sx == npos || readInt(pdf, skipWhite(pdf, sx + 9, pdf.size()), pdf.size(), xref) == npos ||
        (size_t)xref >= sx || !startsWith(pdf, (size_t)xref, "xref"))
        return false;
    long long first = 0, count = 0;
    size_t p = skipWhite(pdf, (size_t)xref + 4, sx);
    if ((p = readInt(pdf, p, sx, first)) == npos || first != 0) return false;
    if ((p = readInt(pdf, skipWhite(pdf, p, sx), sx, count)) == npos || count < 1) return false;
    std::vector<Entry> objects;
    for (long long k = 0; k < count; ++k) {
        long long offset, generation;
        if ((p = readInt(pdf, skipWhite(pdf, p, sx), sx, offset)) == npos ||
            (p = readInt(pdf, skipWhite(pdf, p, sx), sx, generation)) == npos)
            return false;
        p = skipWhite(pdf, p, sx);
        if (p >= sx || (pdf[p] != 'n' && pdf[p] != 'f')) return false;
        if (pdf[p++] == 'n') {
            // Object 0 heads the list of free entries and cannot be in use, and an object must
            // begin before the table. Free entries are not stored, but they keep their numbers
            // because k counts them too.
            if (k == 0 || (size_t)offset >= (size_t)xref) return false;
            objects.push_back({k, generation, (size_t)offset});
        }
    }
    p = skipWhite(pdf, p, sx);
    // The trailer must follow the last entry directly, so a table with a second section is
    // declined.
    if (!startsWith(pdf, p, "trailer") || objects.empty()) return false;
    const std::string trailer = pdf.substr(p, sx - p);
    // The table is in order of object number, which need not be the order in the file; the limit
    // of each object below is the offset of its neighbour in the file.
    std::sort(objects.begin(), objects.end(),
              [](const Entry& a, const Entry& b) { return a.offset < b.offset; });

    // each object's body between "obj" and "endobj"; it ends where the next begins
    struct Body {
        size_t start, stop;
    };
    std::map<long long, Body> bodies;
    for (size_t k = 0; k < objects.size(); ++k) {
        const Entry& e = objects[k];
        // Two entries with the same offset leave the first one no room, so its number cannot be
        // read and the file is declined.
        const size_t limit = k + 1 < objects.size() ? objects[k + 1].offset : (size_t)xref;
        long long number, generation;
        size_t q = readInt(pdf, e.offset, limit, number);
        if (q == npos || number != e.number) return false;
        q = readInt(pdf, skipWhite(pdf, q, limit), limit, generation);
        if (q == npos || generation != e.generation) return false;
        q = skipWhite(pdf, q, limit);
        if (!startsWith(pdf, q, "obj")) return false;
        // The last "endobj" that fits before the limit is taken, since stream data may hold the
        // same word. One found before the body belongs to an earlier object and fails the next
        // check.
        const size_t end = pdf.rfind("endobj", limit - 6);
        if (end == npos || end < q + 3 || end + 6 > limit) return false;
        bodies[e.number] = {q + 3, end};
    }
    // Reads an object that is nothing but one integer, as an indirect /Length is; a missing object
    // or anything after the number gives false.
    auto integerObject = [&](long long number, long long& v) {
        auto it = bodies.find(number);
        if (it == bodies.end()) return false;
        size_t q = skipWhite(pdf, it->second.start, it->second.stop);
        q = readInt(pdf, q, it->second.stop, v);
        return q != npos && skipWhite(pdf, q, it->second.stop) == it->second.stop;
    };

    const size_t header = objects.front().offset;
    out.reserve(pdf.size() / 4 + header);
    out.append(pdf, 0, header);
    std::map<long long, size_t> offsets;
    for (const Entry& e : objects) {
        const Body b = bodies[e.number];
        // The new offset is where the object's number begins, so it is noted before the header
        // line is written.
        offsets[e.number] = out.size();
        out += std::to_string(e.number) + " " + std::to_string(e.generation) + " obj\n";
        const size_t open = skipWhite(pdf, b.start, b.stop);
        const size_t close = startsWith(pdf, open, "<<") ? dictionaryEnd(pdf, open, b.stop) : npos;
        const size_t stream = close == npos ? npos : skipWhite(pdf, close, b.stop);
        // Without a dictionary followed by "stream" the whole body is text and can be converted in
        // one go.
        if (stream == npos || !startsWith(pdf, stream, "stream")) {
            out += mendSoftMasks(fixedPointNumbers(pdf.substr(b.start, b.stop - b.start)), false);
            if (!isWhite(out.back())) out += '\n';
            out += "endobj\n";
            continue;
        }
        // the data begin after the end of line that follows "stream"
        size_t data = stream + 6;
        if (startsWith(pdf, data, "\r\n"))
            data += 2;
        else if (data < b.stop && pdf[data] == '\n')
            ++data;
        else
            return false;
        std::string dict = pdf.substr(open, close - open);
        size_t lengthAt, lengthStop;
        long long length, ref;
        if (!findLength(dict, lengthAt, lengthStop, length, ref)) return false;
        // For an indirect length this replaces the object number in length by the number stored in
        // that object.
        if (ref >= 0 && !integerObject(ref, length)) return false;
        const size_t dataEnd = data + (size_t)length;
        // The length is believed only when "endstream" follows the data it measures; a wrong one
        // would cut the stream or run into the next object.
        if (dataEnd > b.stop || !startsWith(pdf, skipWhite(pdf, dataEnd, b.stop), "endstream"))
            return false;
        std::string bytes = pdf.substr(data, (size_t)length);
        // Data that already have a filter are copied byte for byte, so their /Length stays right
        // as it is.
        if (dict.find("/Filter") == npos) {
            // shadings and images hold binary samples; the rest is text to draw
            if (dict.find("/BitsPerComponent") == npos)
                bytes = mendSoftMasks(fixedPointNumbers(bytes), true);
            std::string packed;
            if (!deflate(bytes, packed)) return false;
            bytes.swap(packed);
            // The length is now that of the packed bytes and is written directly, even where it
            // was a reference. The old length object is still copied, so the object numbers and
            // the count do not change.
            dict.replace(lengthAt, lengthStop - lengthAt,
                         "/Length " + std::to_string(bytes.size()) + " /Filter /FlateDecode");
        }
        out += fixedPointNumbers(dict);
        out += "\nstream\n";
        out += bytes;
        out += "\nendstream\nendobj\n";
    }

    const size_t table = out.size();
    char line[32];
    out += "xref\n0 " + std::to_string(count) + "\n";
    // Each entry must be exactly 20 bytes long, because readers find entry k by multiplication;
    // both formats give 10 + 1 + 5 + 1 + 1 + 2. Numbers without an object are written as free.
    for (long long k = 0; k < count; ++k) {
        auto it = offsets.find(k);
        if (it == offsets.end())
            std::snprintf(line, sizeof line, "%010d 65535 f \n", 0);
        else
            std::snprintf(line, sizeof line, "%010llu 00000 n \n", (unsigned long long)it->second);
        out += line;
    }
    // The trailer can be kept because the table has as many entries as before and the objects keep
    // their numbers.
    out += fixedPointNumbers(trailer);
    out += "startxref\n" + std::to_string(table) + "\n%%EOF\n";
    return true;
}

}  // namespace

bool rewritePdf(const std::string& pdf, std::string& out) {
    out.clear();
    if (rewrite(pdf, out)) return true;
    out.clear();
    return false;
}

bool finishPdfFile(const std::string& path) {
    std::string pdf;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[1 << 16];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) pdf.append(buf, got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before the file is closed.
    const bool readOk = !std::ferror(f);
    std::fclose(f);
    if (!readOk) return false;
    std::string out;
    if (!rewritePdf(pdf, out)) return true;
    pdf.clear();
    pdf.shrink_to_fit();
    // written beside the file and moved over it: a failed write keeps gl2ps's file
    const std::string temporary = path + ".part";
    f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    // The flush pushes out what stdio still holds, so that a full disk shows here and not after
    // the old file has been replaced.
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size() &&
                         std::fflush(f) == 0 && !std::ferror(f);
    // fclose comes first in the condition so that the file is closed whatever happened before; the
    // rename is reached only when everything was written.
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
