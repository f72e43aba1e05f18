#!/bin/sh
# The vector export of the views that the export is measured by, each as PDF and EPS:
# a cell of forsterite with lattice planes in each model, spinel with its (111) plane,
# and 0..3 cells of every model from the side, with a dashed cell or dot surfaces.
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
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
view() {
    name=$1
    shift
    echo "$name" | grep -q -e "$filter" || return 0
    for ext in pdf eps; do
        echo "== $name .$ext"
        xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$build/bench_structure" "$@" \
            --frames 0 --unlimited --vector "$out/view.$ext" |
            grep -e "^vector" -e "^structure" -e "^peak RSS after"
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
