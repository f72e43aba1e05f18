/*
 * Takes a PDF held in a string apart by plain text search, and runs outside programs on a PDF
 * given by its path. pdfStreams cuts the bytes into streams and the text between them, and
 * exponentNumbers scans both parts. crossReferencesHold works separately, from the last startxref
 * to the table and from there to the objects. rasterise and qpdfComplaints go by the exit code and
 * the output of command-line tools.
 */
#include "tests/gui/written_pdf.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

namespace pdftest {

namespace {

// Appends up to 64 KiB per round. Input cut short ends the loop with a code other than Z_OK, so
// the result is false while out keeps what was decoded.
bool inflateAll(const std::string& in, std::string& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = (uInt)in.size();
    char buf[1 << 16];
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    } while (rc == Z_OK);
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

// The number after /Length, direct or through its object.
long streamLength(const std::string& pdf, const std::string& dict) {
    std::smatch m;
    // The reference form must be tried first: the direct pattern below also matches "/Length 12 0
    // R" and would take object number 12 for the length.
    if (std::regex_search(dict, m, std::regex(R"(/Length\s+(\d+)\s+0\s+R)"))) {
        std::smatch v;
        // The leading newline keeps object 5 from being found inside "15 0 obj".
        const std::string head = "\n" + m[1].str() + " 0 obj";
        size_t at = pdf.find(head);
        if (at == std::string::npos) return -1;
        return std::strtol(pdf.c_str() + at + head.size(), nullptr, 10);
    }
    if (std::regex_search(dict, m, std::regex(R"(/Length\s+(\d+))")))
        return std::strtol(m[1].str().c_str(), nullptr, 10);
    return -1;
}

}  // namespace

std::vector<PdfStream> pdfStreams(const std::string& pdf, std::string* rest) {
    std::vector<PdfStream> streams;
    size_t from = 0;
    for (;;) {
        size_t s = pdf.find("stream", from);
        // "endstream" contains the keyword too, so such hits are passed over.
        while (s != std::string::npos && s >= 3 && pdf.compare(s - 3, 3, "end") == 0)
            s = pdf.find("stream", s + 6);
        if (s == std::string::npos) break;
        const size_t open = pdf.rfind("obj", s);
        PdfStream st;
        st.dict = open == std::string::npos ? "" : pdf.substr(open + 3, s - open - 3);
        size_t data = s + 6;
        if (pdf.compare(data, 2, "\r\n") == 0)
            data += 2;
        else
            ++data;
        const long length = streamLength(pdf, st.dict);
        // Without a usable length the end of the data is unknown, so the scan stops with a failed
        // entry. As from has not moved, rest later receives everything from the end of the
        // previous stream on.
        if (length < 0 || data + (size_t)length > pdf.size()) {
            st.ok = false;
            streams.push_back(st);
            break;
        }
        if (rest) rest->append(pdf, from, s - from);
        std::string raw = pdf.substr(data, (size_t)length);
        if (st.dict.find("/FlateDecode") != std::string::npos) {
            st.inflated = true;
            st.ok = inflateAll(raw, st.data);
        } else {
            st.data.swap(raw);
        }
        streams.push_back(st);
        // Searching behind the data keeps an "endstream" among its bytes from ending the stream
        // early.
        from = pdf.find("endstream", data + (size_t)length);
        if (from == std::string::npos) break;
        from += 9;
    }
    if (rest && from != std::string::npos && from < pdf.size()) rest->append(pdf, from);
    return streams;
}

std::vector<std::string> exponentNumbers(const std::string& pdf) {
    std::vector<std::string> found;
    // The closing delimiter is only looked at, not consumed, so it can open the next match: "1e-05
    // 2e-05" gives two.
    const std::regex number(
        R"((^|[\s\[\]<>{}])[+-]?(\d+\.?\d*|\.\d+)[eE][+-]?\d+(?=$|[\s\[\]<>{}/()]))");
    auto scan = [&](const std::string& text) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
             it != std::sregex_iterator(); ++it) {
            const size_t at = (size_t)it->position();
            // Up to 20 characters before the match, 40 in all.
            found.push_back(text.substr(at > 20 ? at - 20 : 0, 40));
        }
    };
    std::string rest;
    // Compressed or not, image samples could spell a number by chance.
    for (const PdfStream& s : pdfStreams(pdf, &rest))
        if (s.dict.find("/BitsPerComponent") == std::string::npos) scan(s.data);
    scan(rest);
    return found;
}

bool crossReferencesHold(const std::string& pdf, std::string& why) {
    const size_t sx = pdf.rfind("startxref");
    if (sx == std::string::npos) return why = "no startxref", false;
    const long table = std::strtol(pdf.c_str() + sx + 9, nullptr, 10);
    // On failure the comma expression sets why first, then returns false.
    if (table <= 0 || (size_t)table >= pdf.size() || pdf.compare((size_t)table, 4, "xref"))
        return why = "startxref misses the table", false;
    int first = 0, count = 0, used = 0;
    const char* p = pdf.c_str() + table + 4;
    int n = 0;
    // %n stores the characters read but does not count in the result, hence 2 here and 3 below.
    if (std::sscanf(p, "%d %d%n", &first, &count, &n) != 2) return why = "no section", false;
    p += n;
    for (int k = 0; k < count; ++k) {
        long offset;
        int gen;
        char type;
        if (std::sscanf(p, "%ld %d %c%n", &offset, &gen, &type, &n) != 3)
            return why = "entry " + std::to_string(k) + " unreadable", false;
        p += n;
        if (type != 'n') continue;
        // With first 0, entry k = 5 of generation 0 must point exactly at "5 0 obj".
        const std::string head = std::to_string(first + k) + " " + std::to_string(gen) + " obj";
        if (offset < 0 || pdf.compare((size_t)offset, head.size(), head))
            return why = "object " + std::to_string(first + k) + " not at its offset", false;
        ++used;
    }
    // A table of free entries alone proves nothing, so it fails.
    if (!used) return why = "no objects", false;
    return true;
}

const char* readerName(int reader) {
    static const char* const names[PDF_READERS] = {"pdftoppm", "ghostscript", "pdftocairo"};
    return reader >= 0 && reader < PDF_READERS ? names[reader] : "";
}

imgtest::Picture rasterise(const std::string& path, int reader) {
    using namespace imgtest;
    if (reader == POPPLER) return decodePdf(path);
    if (reader == GHOSTSCRIPT) return decodePostScript(path);
    const std::string stem = scratchDir() + "/cairo";
    int rc = 0;
    // -singlefile leaves out the page number, so the picture is at stem.png.
    run("pdftocairo -r 72 -singlefile -png " + quote(path) + " " + quote(stem), &rc);
    if (rc != 0) return Picture();
    Picture pic = decodeMagick(stem + ".png");
    std::remove((stem + ".png").c_str());
    return pic;
}

std::string qpdfComplaints(const std::string& path) {
    using namespace imgtest;
    int rc = 0;
    // the lines qpdf always prints say nothing of the file
    std::string said = run("(qpdf --check " + quote(path) + " 2>&1)", &rc);
    std::string complaints;
    size_t line = 0;
    while (line < said.size()) {
        size_t end = said.find('\n', line);
        if (end == std::string::npos) end = said.size();
        const std::string l = said.substr(line, end - line);
        line = end + 1;
        // rfind from position 0 tests for a prefix only.
        if (l.rfind("checking ", 0) == 0 || l.rfind("PDF Version:", 0) == 0 ||
            l == "File is not encrypted" || l == "File is not linearized" ||
            l == "No syntax or stream encoding errors found; the file may still contain" ||
            l == "errors that qpdf cannot detect" || l.empty())
            continue;
        complaints += l + "\n";
    }
    // A failing exit code must never look like an empty, clean report.
    if (rc != 0 && complaints.empty()) complaints = "qpdf --check failed\n";
    return complaints;
}

}  // namespace pdftest
