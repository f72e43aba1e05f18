// Reading a file for libqpdf a block at a time.
#include "formats/pdf_file_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

class BlockSource : public InputSource {
  public:
    BlockSource(FILE* file, const std::string& name) : file_(file), name_(name), block_(kBlock) {
        if (fseeko(file_, 0, SEEK_END) == 0) size_ = std::max<qpdf_offset_t>(ftello(file_), 0);
    }

    qpdf_offset_t findAndSkipNextEOL() override {
        for (;;) {
            if (!load()) return pos_;
            const char* from = block_.data() + (pos_ - start_);
            const size_t left = (size_t)(start_ + length_ - pos_);
            const char* cr = static_cast<const char*>(std::memchr(from, '\r', left));
            const char* lf = static_cast<const char*>(std::memchr(from, '\n', left));
            const char* eol = cr && lf ? std::min(cr, lf) : cr ? cr : lf;
            if (!eol) {
                pos_ += (qpdf_offset_t)left;
                continue;
            }
            const qpdf_offset_t at = pos_ + (eol - from);
            pos_ = at;
            // past every end-of-line character that follows
            while (load()) {
                const char c = block_[(size_t)(pos_ - start_)];
                if (c != '\r' && c != '\n') break;
                ++pos_;
            }
            return at;
        }
    }

    std::string const& getName() const override { return name_; }
    qpdf_offset_t tell() override { return pos_; }

    void seek(qpdf_offset_t offset, int whence) override {
        const qpdf_offset_t base = whence == SEEK_END ? size_ : whence == SEEK_CUR ? pos_ : 0;
        // before the start is the start: what is read there then is not what is asked
        // for, which qpdf finds and reports
        pos_ = std::max<qpdf_offset_t>(base + offset, 0);
    }

    void rewind() override { pos_ = 0; }

    size_t read(char* buffer, size_t length) override {
        last_offset = pos_;
        size_t done = 0;
        while (done < length && load()) {
            const size_t n = std::min(length - done, (size_t)(start_ + length_ - pos_));
            std::memcpy(buffer + done, block_.data() + (pos_ - start_), n);
            done += n;
            pos_ += (qpdf_offset_t)n;
        }
        return done;
    }

    void unreadCh(char) override {
        if (pos_ > 0) --pos_;
    }

  private:
    // The block that holds the byte at pos_, read when it is not; false at the end.
    bool load() {
        if (pos_ >= start_ && pos_ < start_ + length_) return true;
        if (pos_ >= size_) return false;
        start_ = pos_;
        length_ = 0;
        // a file that cannot be read further ends there, and qpdf reports what is missing
        if (fseeko(file_, (off_t)start_, SEEK_SET) != 0) return false;
        length_ = (qpdf_offset_t)std::fread(block_.data(), 1, block_.size(), file_);
        return length_ > 0;
    }

    static constexpr size_t kBlock = 1 << 16;
    FILE* file_;
    std::string name_;
    std::vector<char> block_;
    qpdf_offset_t size_ = 0, pos_ = 0, start_ = 0, length_ = 0;
};

}  // namespace

std::shared_ptr<InputSource> pdfFileSource(FILE* file, const std::string& name) {
    return std::make_shared<BlockSource>(file, name);
}
