// One operation checked as every path checks it, and lists held against one another as
// groups: what each verdict is made of, apart from any reader.
#include "model/symmetry/operator_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/core/crystal.h"
#include "model/symmetry/operator_group.h"
#include "model/symmetry/operator_text.h"
#include "model/symmetry/spacegroup_table.h"
#include "spacegroup_fixture.h"
#include "symmetry/rotation_op.h"

namespace {

std::vector<_SYMMPOS> parsed(std::initializer_list<const char*> texts) {
    std::vector<_SYMMPOS> out;
    for (const char* t : texts) {
        _SYMMPOS p{};
        EXPECT_TRUE(parseOperatorTriplet(t, p)) << t;
        out.push_back(p);
    }
    return out;
}

TEST(OperatorCheck, EachOperationGetsOneVerdict) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    _SYMMPOS translated = rotation({-1, 0, 0, 0, -1, 0, 0, 0, -1});
    translated.t[2] = 5e19;  // 99999999999999999999/2 as a double holds it: no half left
    _SYMMPOS notANumber = rotation({1, 0, 0, 0, 1, 0, 0, 0, 1});
    notANumber.t[0] = nan;
    const struct {
        const char* name;
        _SYMMPOS op;
        OperationFault fault;
        const char* reason;  // a part of operationFaultReason
    } cases[] = {
        {"identity", rotation({1, 0, 0, 0, 1, 0, 0, 0, 1}), OperationFault::None, nullptr},
        {"six-fold", rotation({1, -1, 0, 1, 0, 0, 0, 0, 1}), OperationFault::None, nullptr},
        {"bar-three along [111]", rotation({0, 0, -1, -1, 0, 0, 0, -1, 0}), OperationFault::None,
         nullptr},
        {"two-fold seen in a skew basis", rotation({1, 2, 0, 0, -1, 0, 0, 0, -1}),
         OperationFault::None, nullptr},
        {"mirror", rotation({1, 0, 0, 0, 1, 0, 0, 0, -1}), OperationFault::None, nullptr},
        // Determinant 1, trace 3: the shear keeps no cell.
        {"shear x+y,y,z", rotation({1, 1, 0, 0, 1, 0, 0, 0, 1}), OperationFault::NoFiniteOrder,
         "never comes back to the identity"},
        // The polynomial of a two-fold axis, but R R is no identity.
        {"shear beside -1", rotation({-1, 1, 0, 0, -1, 0, 0, 0, 1}), OperationFault::NoFiniteOrder,
         "never comes back"},
        // Trace 4: no rotation.
        {"trace beyond three", rotation({2, 1, 0, 1, 1, 0, 0, 0, 1}), OperationFault::NoFiniteOrder,
         nullptr},
        {"flattening x,x,z", rotation({1, 0, 0, 1, 0, 0, 0, 0, 1}), OperationFault::Determinant,
         "the determinant of its rotation part is 0, not 1 or -1"},
        {"doubling x,y,2z", rotation({1, 0, 0, 0, 1, 0, 0, 0, 2}), OperationFault::Determinant,
         "is 2, not"},
        // Its determinant is 1 - 2^64: in 64 bits it wrapped to 1 and was taken.
        {"determinant that wraps to 1",
         rotation({15, 0, 0, 0, 2147483647, -1288490188, 0, 1, -572662307}),
         OperationFault::EntryBeyondBound, "beyond 1000"},
        {"entries that overflow",
         rotation({2147483647, 2147483647, 2147483647, -2147483647, 2147483647, 2147483647,
                   2147483647, -2147483647, 2147483647}),
         OperationFault::EntryBeyondBound, nullptr},
        {"translation beyond a double's fraction", translated, OperationFault::Translation,
         "keeps no fraction"},
        {"translation no number", notANumber, OperationFault::Translation, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(operationFault(c.op), c.fault);
        EXPECT_EQ(isSymmetryOperation(c.op), c.fault == OperationFault::None);
        const std::string reason = operationFaultReason(c.op);
        EXPECT_EQ(reason.empty(), c.fault == OperationFault::None) << reason;
        if (c.reason) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
}

// Every operation of every setting of the shipped table is a symmetry operation, and
// every setting's operations a group as written.
TEST(OperatorCheck, TheTableHoldsNothingElse) {
    ProgramDir dir(shippedDataDir());
    int settings = 0;
    for (int number = 1; number <= 230; ++number)
        for (int setting = 1; setting <= 12; ++setting) {
            _CELLPARAM cell{};
            cell.number = number;
            cell.setting = setting;
            std::vector<_SYMMPOS> pos(MAX_SYMMPOS);
            int n = 0;
            update_symmetry(cell, pos.data(), n);
            if (n <= 0) continue;
            ++settings;
            pos.resize((size_t)n);
            SCOPED_TRACE(std::to_string(number) + ":" + std::to_string(setting));
            for (const _SYMMPOS& p : pos) ASSERT_TRUE(isSymmetryOperation(p));
            EXPECT_EQ(groupClosure(pos), Closure::Closed);
        }
    EXPECT_GT(settings, 300);
}

TEST(OperatorCheck, ListsCloseWithinTheirRounding) {
    const struct {
        const char* name;
        std::vector<_SYMMPOS> ops;
        Closure closure;
    } cases[] = {
        {"P 31 in thirds", parsed({"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3"}), Closure::Closed},
        {"P 31 to four decimals", parsed({"x,y,z", "-y,x-y,z+0.3333", "-x+y,-x,z+0.6667"}),
         Closure::Closed},
        // 0.333 + 0.333 is 0.001 from 0.667: within the rounding of both, said.
        {"P 31 to three decimals", parsed({"x,y,z", "-y,x-y,z+0.333", "-x+y,-x,z+0.667"}),
         Closure::Rounded},
        {"P 61 to three decimals",
         parsed({"x,y,z", "x-y,x,z+0.167", "-y,x-y,z+0.333", "-x,-y,z+0.5", "-x+y,-x,z+0.667",
                 "y,-x+y,z+0.833"}),
         Closure::Rounded},
        // Rounded further than the table's match allows: no group.
        {"P 31 to two decimals", parsed({"x,y,z", "-y,x-y,z+0.33", "-x+y,-x,z+0.67"}),
         Closure::Open},
        {"P 3 without one operation", parsed({"x,y,z", "-y,x-y,z"}), Closure::Open},
        {"a translation no group has beside the identity", parsed({"x,y,z", "x,y,z+1/97"}),
         Closure::Open},
        {"a small origin shift, written exactly", parsed({"x,y,z", "-x+0.015,-y+0.01,-z+0.005"}),
         Closure::Closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(groupClosure(c.ops), c.closure);
    }
    // Part of a group, and the same group whatever the digits.
    EXPECT_TRUE(
        partOfGroup(parsed({"x,y,z", "-y,x-y,z"}), parsed({"x,y,z", "-y,x-y,z", "-x+y,-x,z"})));
    EXPECT_TRUE(sameGroup(parsed({"x,y,z", "-y,x-y,z+0.333", "-x+y,-x,z+0.667"}),
                          parsed({"-x+y,-x,z+2/3", "x,y,z", "-y,x-y,z+1/3"})));
}

// A translation's number that no double holds is refused, not read as its rounding.
TEST(OperatorCheck, TranslationNumbersADoubleKeeps) {
    _SYMMPOS p{};
    EXPECT_FALSE(parseOperatorTriplet("-x,-y,-z+99999999999999999999/2", p));
    EXPECT_FALSE(parseOperatorTriplet("x,y,z+1000000.5", p));
    EXPECT_FALSE(parseOperatorTriplet("1001x,y,z", p));
    ASSERT_TRUE(parseOperatorTriplet("-x,-y,-z+999999/2", p));
    EXPECT_DOUBLE_EQ(p.t[2], 0.5);
    ASSERT_TRUE(parseOperatorTriplet("x,y,z+0.333333333333333333333333", p));
    EXPECT_NEAR(p.t[2], 1.0 / 3, 1e-15);
}

}  // namespace
