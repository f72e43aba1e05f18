#!/bin/sh
# The vector export of the views that the export is measured by, each as PDF and EPS:
# a cell of forsterite with lattice planes in each model, spinel with its (111) plane,
# and 0..3 cells of every model from the side, with a dashed cell or dot surfaces;
# parallel and crossing lattice planes, the density of a graphene sheet (made by
# tests/bench/make_graphene_chgcar.py) and dot surfaces from other sides and in a
# large window.
# For each the estimate, the time (wall and CPU), the peak memory (and that after the
# first picture, for the memory the export took beyond it) and the file:
#   tests/bench/gui/vector_views.sh BUILD_DIR [FILTER]
# (under Xvfb; FILTER, a pattern, runs only the views whose names match it).
set -u
build=${1:?usage: vector_views.sh BUILD_DIR [FILTER]}
filter=${2:-.}
here=$(cd "$(dirname "$0")/../../.." && pwd)
fo="$here/data/examples/forsterite.zlk"
sp="$here/tests/bench/spinel.zlk"
gr="$here/tests/corpus/vasp/graphene_CONTCAR.vasp"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 "$here/tests/bench/make_graphene_chgcar.py" "$out/graphene_CHGCAR"
view() {
    name=$1
    shift
    echo "$name" | grep -q -e "$filter" || return 0
    for ext in pdf eps; do
        echo "== $name .$ext"
        xvfb-run -a -s "-screen 0 2600x2000x24 -noreset" "$build/bench_structure" "$@" \
            --frames 0 --unlimited --vector "$out/view.$ext" |
            grep -e "^vector" -e "^structure" -e "^grid" -e "^peak RSS after"
    done
}
# one cell with lattice planes
view "forsterite ball-and-stick (111)" "$fo" --model 0 --cells 1 --plane 1,1,1
view "forsterite ball-and-stick opaque (111)" "$fo" --model 0 --cells 1 --plane 1,1,1 \
    --opaque-planes
view "forsterite ball-and-stick (010)" "$fo" --model 0 --cells 1 --plane 0,1,0
view "forsterite ball-and-stick three planes" "$fo" --model 0 --cells 1 --plane 1,0,0 \
    --plane 0,1,0 --plane 0,0,1
view "forsterite translucent polyhedra (100)" "$fo" --model 2 --cells 1 --plane 1,0,0
view "forsterite space-filling (001)" "$fo" --model 1 --cells 1 --plane 0,0,1
view "spinel ball-and-stick (111)" "$sp" --model 0 --cells 1 --plane 1,1,1
# one cell at the settings' defaults and at the finest stacks and slices they accept: the
# page cuts the balls alike (at 10000 it held 3.8 million facets, stopped at 15 s)
view "forsterite ball-and-stick" "$fo" --model 0 --cells 1
view "forsterite ball-and-stick at 10000 stacks and slices" "$fo" --model 0 --cells 1 \
    --tessellation 10000
# 0..3 cells of every model from the side
for m in 0 1 2 4; do
    view "forsterite model $m 0..3 tilted" "$fo" --model $m --cells 3 --tilt 20,30
    view "spinel model $m 0..3 tilted" "$sp" --model $m --cells 3 --tilt 20,30
done
view "forsterite sticks 0..4" "$fo" --model 4 --cells 4
view "forsterite ball-and-stick 0..3 dashed cell" "$fo" --model 0 --cells 3 --dashed-cell
view "forsterite ball-and-stick 0..2 dot surfaces tilted" "$fo" --model 0 --cells 2 --dots \
    --tilt 20,30
view "forsterite ball-and-stick 0..3 dot surfaces" "$fo" --model 0 --cells 3 --dots
view "forsterite sticks 0..3 dot surfaces tilted" "$fo" --model 4 --cells 3 --dots \
    --tilt 20,30
# lattice planes that never cross, and five that do
view "forsterite space-filling 0..3 (100) to (400) apart" "$fo" --model 1 --cells 3 \
    --plane 1,0,0,0.2 --plane 2,0,0,0.4 --plane 3,0,0,0.6 --plane 4,0,0,0.8
view "forsterite space-filling 0..3 (100) to (400) in the middle" "$fo" --model 1 --cells 3 \
    --plane 1,0,0 --plane 2,0,0 --plane 3,0,0 --plane 4,0,0
view "forsterite ball-and-stick five planes" "$fo" --model 0 --cells 1 --plane 1,0,0 \
    --plane 0,1,0 --plane 0,0,1 --plane 1,1,0 --plane 1,1,1
# the density of a graphene sheet over 3 x 3 and 2 x 2 cells, from several sides
for t in 0,0 20,30 45,45; do
    view "graphene density 3x3 from $t" "$gr" --density "$out/graphene_CHGCAR" --cells 3,3,1 \
        --tilt $t
    view "graphene density 2x2 from $t" "$gr" --density "$out/graphene_CHGCAR" --cells 2,2,1 \
        --tilt $t
done
# dot surfaces from another side, and in a large window (the search's buffers)
view "forsterite wire 0..3 dot surfaces from 60/-35" "$fo" --model 3 --cells 3 --dots \
    --tilt 60,-35
view "forsterite sticks 0..3 dot surfaces from 60/-35" "$fo" --model 4 --cells 3 --dots \
    --tilt 60,-35
view "forsterite ball-and-stick 0..2 dot surfaces 2560x1920" "$fo" --model 0 --cells 2 --dots \
    --tilt 20,30 --size 2560x1920
