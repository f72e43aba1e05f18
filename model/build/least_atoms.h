// The least number of atoms a crystal build surely makes, known from its sites, its
// operations and its range before any image is made: a build of a million sites that
// surely passes the atoms that can be built is refused at once, without the images that
// would only count up to the bound.
#pragma once

#include "model/build/build_crystal_plan.h"

// A count that the images of `sites` under `symop` (MakeImages) surely reach within the
// plan's search range, images that coincide merged as MakeImages merges them. A site
// counts when none of its images lies on a site before it (so that it is built), with as
// many of its images as surely stay apart once those within a hundredth of an A of one
// another are merged (all of them at a general position, fewer on a mirror, an axis or a
// centre), each with the lattice translations that surely keep it within the range. Sites
// are taken in their order until the count passes `enough`, or those taken show that it
// will not (the count is then less than the images give, as it may always be). 0 when the
// operations are no group (the images of a site then need not be its whole orbit). `stopped`
// is set, and 0 returned, when the user asked the work to stop meanwhile.
double leastImageAtoms(const objVector<ATOMTYPE>& sites, objVector<Matrix4d>& symop,
                       const BuildPlan& plan, double enough, bool* stopped = nullptr);
