// Finishing gl2ps's PDF with libqpdf: numbers in fixed point, soft masks mended,
// translucent pieces joined, streams deflated, the file laid out anew and read back.
#include "formats/pdf_finish.h"

// qpdf's own smart pointer is not used here: only the standard ones
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <set>
#include <vector>

#include "formats/pdf_pieces.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

using Token = QPDFTokenizer::Token;

// The tokens of a content stream, spaces and comments included, so that writing
// their raw text back gives the stream again.
std::vector<Token> contentTokens(const std::string& content) {
    std::vector<Token> tokens;
    auto input = std::make_shared<BufferInputSource>("content", content);
    QPDFTokenizer tokenizer;
    tokenizer.allowEOF();
    tokenizer.includeIgnorable();
    for (;;) {
        Token t = tokenizer.readToken(input, "content", true);
        if (t.getType() == QPDFTokenizer::tt_eof) break;
        const bool image = t.isWord("ID");
        tokens.push_back(t);
        if (!image) continue;
        // the image's bytes follow the one white-space byte after ID, up to EI
        char c;
        if (input->read(&c, 1) != 1) break;
        tokens.emplace_back(QPDFTokenizer::tt_space, std::string(1, c));
        tokenizer.expectInlineImage(input);
        tokens.push_back(tokenizer.readToken(input, "content", true));
    }
    return tokens;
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

// gl2ps gives a face whose corners differ in alpha a soft mask of its alpha as grey
// levels, but names the mask's alpha channel (/S /Alpha), which is 1 wherever the
// grey is painted: the mask is its luminosity. Its group, a form, names no resources
// of its own; some readers then find nothing to draw in it and leave the face opaque.
// It draws with what the page draws with.
void mendSoftMask(QPDFObjectHandle mask, QPDFObjectHandle pageResources) {
    if (!mask.isDictionary()) return;
    if (mask.getKey("/S").isNameAndEquals("/Alpha"))
        mask.replaceKey("/S", QPDFObjectHandle::newName("/Luminosity"));
    QPDFObjectHandle group = mask.getKey("/G");
    if (group.isStream() && !group.getDict().hasKey("/Resources") && pageResources.isDictionary())
        group.getDict().replaceKey("/Resources", pageResources.shallowCopy());
}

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

bool finish(const std::string& pdf, std::string& out, std::string& why) {
    QPDF doc;
    doc.setSuppressWarnings(true);
    // a file not laid out as its own table says is not gl2ps's: better left alone
    doc.setAttemptRecovery(false);
    doc.processMemoryFile("gl2ps", pdf.data(), pdf.size());
    std::vector<QPDFObjectHandle> pages = doc.getAllPages();
    if (pages.empty()) {
        why = "no page";
        return false;
    }
    QPDFObjectHandle resources = pages.front().getKey("/Resources");
    // the document information holds the title, free text; the rest is numbers
    QPDFObjectHandle info = doc.getTrailer().getKey("/Info");
    for (QPDFObjectHandle obj : doc.getAllObjects()) {
        if (info.isIndirect() && obj.getObjGen() == info.getObjGen()) continue;
        if (obj.isStream()) {
            QPDFObjectHandle dict = obj.getDict();
            fixedPoint(dict);
            if (drawsText(obj)) {
                std::shared_ptr<Buffer> data = obj.getRawStreamData();
                const std::string text(reinterpret_cast<const char*>(data->getBuffer()),
                                       data->getSize());
                obj.replaceStreamData(finishContent(text), QPDFObjectHandle::newNull(),
                                      QPDFObjectHandle::newNull());
            }
        } else {
            fixedPoint(obj);
        }
        if (obj.isDictionary() && obj.hasKey("/SMask"))
            mendSoftMask(obj.getKey("/SMask"), resources);
    }
    QPDFWriter writer(doc);
    writer.setOutputMemory();
    writer.setStreamDataMode(qpdf_s_compress);
    writer.setObjectStreamMode(qpdf_o_disable);
    // the same page gives the same file
    writer.setStaticID(true);
    writer.write();
    std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    std::string finished(reinterpret_cast<const char*>(written->getBuffer()), written->getSize());
    if (!readsBack(finished, why)) return false;
    out.swap(finished);
    return true;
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

std::string finishContent(const std::string& content) {
    const std::vector<Token> tokens = contentTokens(content);
    std::vector<ContentWord> words;
    words.reserve(tokens.size());
    for (const Token& t : tokens) {
        switch (t.getType()) {
            case QPDFTokenizer::tt_integer:
            case QPDFTokenizer::tt_real:
                words.push_back({ContentWord::Number, t.getRawValue()});
                break;
            case QPDFTokenizer::tt_word:
                if (hasExponentForm(t.getValue()))
                    words.push_back({ContentWord::Number,
                                     pdfNumber(std::strtod(t.getValue().c_str(), nullptr))});
                else
                    words.push_back({ContentWord::Operator, t.getRawValue()});
                break;
            case QPDFTokenizer::tt_space:
            case QPDFTokenizer::tt_comment:
                words.push_back({ContentWord::Space, t.getRawValue()});
                break;
            default:
                words.push_back({ContentWord::Other, t.getRawValue()});
        }
    }
    // the grey of a soft mask ("/TrG3 Do") drawn on the page as well
    for (size_t k = 0; k < words.size(); ++k) {
        if (tokens[k].getType() != QPDFTokenizer::tt_name ||
            words[k].text.compare(0, 4, "/TrG") != 0)
            continue;
        size_t next = k + 1;
        while (next < words.size() && words[next].kind == ContentWord::Space) ++next;
        if (next < words.size() && words[next].text == "Do")
            for (size_t j = k; j <= next; ++j) words[j].text.clear();
    }
    return joinPieces(words);
}

bool finishPdf(const std::string& pdf, std::string& out, std::string& why) {
    out.clear();
    why.clear();
    try {
        if (finish(pdf, out, why)) return true;
    } catch (const std::exception& e) {
        why = e.what();
    }
    out.clear();
    if (why.empty()) why = "unreadable";
    return false;
}
