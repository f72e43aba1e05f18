// The words of a content stream as the finishing reads them: where each ends and what
// kind it is decide which operands an operator takes, and writing the words again
// must give the stream byte for byte.
#define POINTERHOLDER_TRANSITION 4
#include "formats/pdf_content_words.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <memory>
#include <string>
#include <vector>

#include "formats/pdf_finish.h"

namespace {

// The words as "kind:text", kinds S(pace), N(umber), O(perator) and X (other).
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> out;
    ContentWords words(text.data(), text.size());
    ContentWord w;
    while (words.next(w))
        out.push_back(std::string(1, "SNOX"[w.kind]) + ":" + std::string(w.text, w.size));
    return out;
}

// Where the first inline image ends (its EI begins) as the words tell it, and as
// qpdf's tokenizer does; npos when there is none.
size_t imageEndOf(const std::string& text) {
    ContentWords words(text.data(), text.size());
    ContentWord w;
    bool image = false;
    while (words.next(w)) {
        const std::string t(w.text, w.size);
        if (image && w.kind == ContentWord::Operator && t == "EI")
            return (size_t)(w.text - text.data());
        if (t == "ID") image = true;
    }
    return std::string::npos;
}

size_t qpdfImageEndOf(const std::string& text) {
    // the source deletes its Buffer, which only wraps the text
    auto in = std::make_shared<BufferInputSource>(
        "content", new Buffer((unsigned char*)text.data(), text.size()), true);
    QPDFTokenizer tokens;
    tokens.allowEOF();
    for (;;) {
        const QPDFTokenizer::Token t = tokens.readToken(in, "content", true);
        if (t.getType() == QPDFTokenizer::tt_eof) return std::string::npos;
        if (t.getType() == QPDFTokenizer::tt_inline_image) return (size_t)in->tell();
        if (t.getType() == QPDFTokenizer::tt_word && t.getValue() == "ID")
            tokens.expectInlineImage(in);
    }
}

}  // namespace

TEST(PdfContentWords, EachWordEndsWhereItsKindEnds) {
    using W = std::vector<std::string>;
    const struct {
        const char* what;
        std::string text;
        W want;
    } cases[] = {
        {"numbers and an operator", "0.5 -1 +.25 3. rg",
         W{"N:0.5", "S: ", "N:-1", "S: ", "N:+.25", "S: ", "N:3.", "S: ", "O:rg"}},
        {"a number with an exponent is an operator, mended later", "1e-5 w",
         W{"O:1e-5", "S: ", "O:w"}},
        {"no digit, or two points: no number", "- . 1.2.3 x",
         W{"O:-", "S: ", "O:.", "S: ", "O:1.2.3", "S: ", "O:x"}},
        {"a name ends at a delimiter", "/GS1/GS2 gs", W{"X:/GS1", "X:/GS2", "S: ", "O:gs"}},
        {"brackets inside a string pair up, a backslash takes the next byte", "(a (b) \\) c) Tj",
         W{"X:(a (b) \\) c)", "S: ", "O:Tj"}},
        {"a string left open runs to the end", "(a (b) c", W{"X:(a (b) c"}},
        {"hex strings and dictionaries", "<1e5><</A 1>>",
         W{"X:<1e5>", "X:<<", "X:/A", "S: ", "N:1", "X:>>"}},
        {"arrays and lone delimiters", "[1]{)>", W{"X:[", "N:1", "X:]", "X:{", "X:)", "X:>"}},
        {"booleans and null are operands", "true false null d0",
         W{"X:true", "S: ", "X:false", "S: ", "X:null", "S: ", "O:d0"}},
        {"a comment runs to the end of its line", "1 % 2 3 w\r\n4 w",
         W{"N:1", "S: ", "S:% 2 3 w", "S:\r\n", "N:4", "S: ", "O:w"}},
        {"an inline image's bytes up to the EI that stands alone", "BI /W 1 ID\nxEIy EI\nQ",
         W{"O:BI", "S: ", "X:/W", "S: ", "N:1", "S: ", "O:ID", "S:\n", "X:xEIy", "S: ", "O:EI",
           "S:\n", "O:Q"}},
        {"an inline image never ended", "ID ab(c", W{"O:ID", "S: ", "X:ab(c"}},
        {"nothing", "", W{}},
    };
    for (auto& c : cases) EXPECT_EQ(wordsOf(c.text), c.want) << c.what;
}

// Image bytes may hold " EI " by chance: the image ends at the first EI after which
// the stream reads as content, where qpdf's tokenizer ends it too.
TEST(PdfContentWords, AnInlineImageEndsWhereQpdfEndsIt) {
    const struct {
        const char* what;
        std::string data;  // the image's bytes, then "EI Q" and more
    } cases[] = {
        {"plain bytes", "\x80\x81 EI Q"},
        {"EI inside a run of bytes", "xEIy EI Q"},
        {"EI then high bytes", "\x80 EI \x81\x82 EI Q"},
        {"EI, a name, then high bytes", "a EI/x \x81 EI Q"},
        {"EI then a control byte", "a EI \x01 EI Q"},
        {"EI then a closing bracket of nothing", "a EI ) b EI Q"},
        {"EI then a lone >", "a EI > b EI Q"},
        {"EI then a hex string of other characters", "a EI <zz> b EI Q"},
        {"EI then letters run together with digits", "a EI a1 b EI Q"},
        {"EI then a number with an exponent", "a EI 1e5 b EI Q"},
        {"EI then operators", "a EI T* EI Q"},
        {"EI then nine numbers and a high byte", "a EI 1 2 3 4 5 6 7 8 9 \x81 EI Q"},
        {"EI then ten numbers and a high byte", "a EI 1 2 3 4 5 6 7 8 9 10 \x81 EI Q"},
        {"EI then a string", "a EI (x y) Tj EI Q"},
        {"EI then a NUL", std::string("a EI\0Q EI Q", 11)},
        {"no EI after which content follows: the last", "a EI \x01 EI \x02"},
        {"EI at the end", "ab EI"},
    };
    for (const auto& c : cases) {
        const std::string text = "BI /W 2 /H 1 /BPC 8 /CS /G ID " + c.data;
        const size_t end = qpdfImageEndOf(text);
        ASSERT_NE(end, std::string::npos) << c.what;
        EXPECT_EQ(imageEndOf(text), end) << c.what;
    }
}

TEST(PdfContentWords, WrittenAgainTheWordsGiveTheStream) {
    const std::string texts[] = {
        "q\n/GS1 gs\n0 0 1 rg\n10 10 m 20 10 l 20 20 l h f\nQ\n",
        "BT /F1 9 Tf (x \\( y) Tj ET % note\r",
        "BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\xff EI Q",
        std::string("1 2\0 3 re\f f", 12),
        "<<>> [ ] { } ) > < /",
    };
    for (const std::string& t : texts) {
        std::string again;
        ContentWords words(t.data(), t.size());
        ContentWord w;
        while (words.next(w)) {
            EXPECT_GT(w.size, 0u) << t;
            again.append(w.text, w.size);
        }
        EXPECT_EQ(again, t);
    }
}

// More pieces than the finishing keeps in one block of its storage, and more squares
// than its index starts with: a face cut into ten thousand halves of squares is still
// filled as one shape, every piece once.
TEST(PdfContentWords, AFaceCutIntoThousandsOfPiecesIsFilledOnce) {
    std::string page = "/GS1 gs\n";
    const int side = 50;
    char buf[160];
    for (int y = 0; y < side * 2; ++y)
        for (int x = 0; x < side; ++x) {
            const int x0 = x * 10, y0 = y * 5;
            std::snprintf(
                buf, sizeof buf,
                "0 0 1 rg\n%d %d m %d %d l %d %d l h f\n0 0 1 rg\n%d %d m %d %d l %d %d l "
                "h f\n",
                x0, y0, x0 + 10, y0, x0 + 10, y0 + 5, x0, y0, x0 + 10, y0 + 5, x0, y0 + 5);
            page += buf;
        }
    const std::string out = finishContent(page);
    size_t fills = 0, moves = 0;
    for (size_t at = 0; (at = out.find(" f\n", at)) != std::string::npos; ++at) ++fills;
    for (size_t at = 0; (at = out.find(" m ", at)) != std::string::npos; ++at) ++moves;
    EXPECT_EQ(fills, 1u);
    EXPECT_EQ(moves, (size_t)(side * side * 4));
    EXPECT_EQ(out.find("rg"), out.rfind("rg"));
}
