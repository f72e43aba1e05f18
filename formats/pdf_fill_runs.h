// The pieces of a face in a PDF page filled as one shape. gl2ps fills every piece of
// a split face on its own, in the order of depth, between the shapes that cut it; a
// reader smooths each piece's edges, and one that does not (Ghostscript) paints the
// pixels along an edge that two pieces share with both, so a translucent colour is
// laid on twice or the background shows through along the edges: a web of seams
// across the face. Filled as one path, the face is painted once, and smoothed along
// its outline only. No wx, no GL.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/pdf_areas.h"
#include "formats/pdf_content_words.h"

// Where a shading of the page's resources paints ("/Sh1 sh"), or a form that holds
// one ("/Fm1 Do"): convex parts that hold what it paints; false when that is not
// known, and it may paint anywhere.
using ShadingArea = std::function<bool(const std::string& shading, std::vector<PdfPolygon>& parts)>;

// Where finished text goes, a stretch at a time.
using TextSink = std::function<void(const char* text, size_t size)>;

// A page's text with the fills of convex pieces ("x y m x y l ... h f") of one colour
// and one graphics state joined into one fill, wherever they lie in the page: a piece
// is moved in the order of drawing only past what it does not come near, so that the
// page looks the same; pieces that overlap stay apart, so that a translucent colour
// laid twice stays twice as strong. Settings that set again what is set, and brackets
// ("q ... Q") left with nothing drawn, are dropped; everything else is kept as
// written.
//
// The page is given word by word. Words kept point into text that must outlive the
// page; words put in place of others are held here. Only where each drawing lies and
// what it is made of are kept besides, so that a page of millions of pieces takes
// memory about as its text does.
class JoinedPage {
  public:
    explicit JoinedPage(const ShadingArea& area = nullptr);
    ~JoinedPage();
    JoinedPage(const JoinedPage&) = delete;
    JoinedPage& operator=(const JoinedPage&) = delete;

    // A word of the page, its text where it lies.
    void keep(const ContentWord& w);
    // A word of the page, its text given here.
    void put(ContentWord::Kind kind, const std::string& text);
    // Text held here until the page is written, for words kept from it.
    const std::string& hold(std::string text);

    // The pieces joined, after the last word; false when go said to stop first (the page
    // is then not to be written).
    bool join(const std::function<bool()>& go = nullptr);
    // The page as joined, a stretch at a time.
    void write(const TextSink& out) const;

  private:
    class Joiner;
    std::unique_ptr<Joiner> joiner_;
};
