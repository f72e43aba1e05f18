// Operator text read by the program's reader and written again comes back unchanged,
// coefficients other than 1 and translations in 24ths and 48ths included.
#include <gtest/gtest.h>

#include <string>

#include "formats/reader_utils.h"
#include "model/math/matrix4d.h"
#include "model/symmetry/symmetry.h"

namespace {

Matrix4d operatorOf(const _SYMMPOS& p) {
    Matrix4d m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m(r, c) = p.W[3 * c + r];
        m(r, 3) = p.t[r];
    }
    return m;
}

TEST(OperatorText, RoundTrip) {
    const char* const texts[] = {
        "x+2y, -y+1/2, -z+1/2",
        "-2x, x-2y, z",
        "2x-y+1/24, -x+2y+5/24, -z+23/24",
        "x+y+1/8, -2x+7/12, 3z+11/24",
        "-x+1/48, y+47/48, z+1/3",
        "y+0.123457, x, -z",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        _SYMMPOS p{};
        ASSERT_TRUE(parse_symop_triplet(text, p));
        EXPECT_EQ(Symmetry::get_symmetry_string(operatorOf(p)), text);
    }
    // Every 24th as a translation, in lowest terms.
    for (int n = 1; n < 24; ++n) {
        SCOPED_TRACE(n);
        std::string text = "x, y, z+" + std::to_string(n) + "/24";
        _SYMMPOS p{};
        ASSERT_TRUE(parse_symop_triplet(text, p));
        std::string back = Symmetry::get_symmetry_string(operatorOf(p));
        _SYMMPOS q{};
        ASSERT_TRUE(parse_symop_triplet(back, q));
        EXPECT_NEAR(q.t[2], n / 24.0, 1e-9) << back;
        EXPECT_LE(back.size(), text.size()) << back;
    }
}

}  // namespace
