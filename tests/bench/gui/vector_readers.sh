#!/bin/sh
# How long the common readers take to draw the vector PDFs of translucent surfaces, planes,
# sections and polyhedra: for each view the export's CPU time and file, then the CPU time
# (user + sys) of Poppler (pdftoppm) and Ghostscript at 72 and 150 dpi, and Poppler's time
# over Ghostscript's. Views of densities tests/bench/make_density_grid.py makes on three
# kinds of cell (monoclinic, triclinic, cubic; 40^3 points over one cell), AlN's density of
# tests/corpus/cube, the example forsterite: surfaces alone, over balls and over
# themselves, with no plane, one, two parallel, seven parallel and crossing planes, opaque
# planes, sections behind a plane, and translucent polyhedra; from sides the prices were
# not fitted on:
#   tests/bench/gui/vector_readers.sh BUILD_DIR [FILTER]
# (under Xvfb; FILTER, a pattern, runs only the views whose names match it). KEEP=DIR keeps
# the PDFs there.
# A run at load 1-2 (RelWithDebInfo), shadings of lit balls cut into parts apart on the page
# and their highlights into strips of one colour line each, drawn in groups of their boxes
# where that is cheaper for Poppler: Poppler 0.4 to 2.0 times Ghostscript at 72 dpi and 0.8
# to 2.6 at 150 dpi on every view (cubic sections over two cells 1.1 / 1.4, 9.7 / 9.3
# before; forsterite's translucent polyhedra 2.0 / 1.8, 5.1 / 6.3 before; the triclinic
# surface over two cells 1.1 / 2.1, 2.4 / 3.3 before).
set -u
build=${1:?usage: vector_readers.sh BUILD_DIR [FILTER]}
filter=${2:-.}
here=$(cd "$(dirname "$0")/../../.." && pwd)
aln="$here/tests/corpus/cube/AlN.tden.cube"
fo="$here/data/examples/forsterite.zlk"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for k in monoclinic triclinic rocksalt; do
    python3 "$here/tests/bench/make_density_grid.py" $k 40 "$out/$k.cube"
done
cpu() {  # the CPU seconds (user + sys) of a command
    /usr/bin/time -f "%U %S" -o "$out/time" "$@" >/dev/null 2>&1
    awk '{ printf "%.2f", $1 + $2 }' "$out/time"
}
echo "load before: $(uptime)"
echo "| view | export | file | pdftoppm 72 | gs 72 | ratio | pdftoppm 150 | gs 150 | ratio |"
echo "|---|---|---|---|---|---|---|---|---|"
view() {
    name=$1
    shift
    echo "$name" | grep -q -e "$filter" || return 0
    pdf="$out/view.pdf"
    rm -f "$pdf"
    took=$(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$build/bench_structure" "$@" \
        --frames 0 --vector "$pdf" 2>/dev/null | awk '/^vector export cpu/ { print $4 }')
    if [ ! -s "$pdf" ]; then
        echo "| $name | not written | | | | | | | |"
        return 0
    fi
    [ -n "${KEEP:-}" ] && cp "$pdf" "$KEEP/$(echo "$name" | tr -c 'A-Za-z0-9\n' '_').pdf"
    size=$(stat -c %s "$pdf")
    row="| $name | $took s | $(awk -v b="$size" 'BEGIN { printf "%.1f MB", b / 1e6 }') |"
    for r in 72 150; do
        p=$(cpu pdftoppm -r $r "$pdf" "$out/p")
        g=$(cpu gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r$r -sOutputFile="$out/g.ppm" \
            "$pdf")
        row="$row $p s | $g s | $(awk -v p="$p" -v g="$g" 'BEGIN { printf "%.1f", p / g }') |"
        rm -f "$out"/p*.ppm "$out/g.ppm"
    done
    echo "$row"
}
m="$out/monoclinic.cube"
t="$out/triclinic.cube"
c="$out/rocksalt.cube"
# a monoclinic density cut by (100) and (001) halfway, from -40/20; the surface about the
# balls with a plane near them
view "monoclinic, (100) (001) halfway, -40/20" "$m" --density "$m" --cells 1 \
    --plane 1,0,0,0.5 --plane 0,0,1,0.5 --tilt -40,20
view "monoclinic at 0.05 about the balls, model 1, (010) at 0.3, 15/50" "$m" --density "$m" \
    --iso 0.05 --model 1 --cells 1 --plane 0,1,0,0.3 --tilt 15,50
# one monoclinic surface lying over itself, from 15/50: no plane, two parallel (010), seven
# (100), sections behind a (110)
for iso in 0.1 0.3; do
    view "monoclinic at $iso, 15/50" "$m" --density "$m" --iso $iso --cells 1 --tilt 15,50
done
view "monoclinic at 0.1, two (010), 15/50" "$m" --density "$m" --iso 0.1 --cells 1 \
    --plane 0,1,0,0.35 --plane 0,1,0,0.65 --tilt 15,50
view "monoclinic at 0.1, seven (100), 15/50" "$m" --density "$m" --iso 0.1 --cells 1 \
    --plane 1,0,0,0.125 --plane 1,0,0,0.25 --plane 1,0,0,0.375 --plane 1,0,0,0.5 \
    --plane 1,0,0,0.625 --plane 1,0,0,0.75 --plane 1,0,0,0.875 --tilt 15,50
view "monoclinic sections behind (110), 15/50" "$m" --density "$m" --iso 0.1 --cells 1 \
    --no-surface --plane 1,1,0,0.6 --tilt 15,50
# a triclinic and a cubic density, surfaces alone and with one, crossing and opaque planes
view "triclinic at 0.1, 30/-20" "$t" --density "$t" --iso 0.1 --cells 1 --tilt 30,-20
view "triclinic at 0.1, two cells, 60/-50" "$t" --density "$t" --iso 0.1 --cells 2 --tilt 60,-50
view "triclinic at 0.1, (100) (010) crossing, 30/-20" "$t" --density "$t" --iso 0.1 --cells 1 \
    --plane 1,0,0,0.5 --plane 0,1,0,0.5 --tilt 30,-20
view "triclinic at 0.1, opaque (001), 30/-20" "$t" --density "$t" --iso 0.1 --cells 1 \
    --plane 0,0,1,0.5 --opaque-planes --tilt 30,-20
view "cubic at 0.05, 75/40" "$c" --density "$c" --iso 0.05 --cells 1 --tilt 75,40
view "cubic at 0.05, (111), 75/40" "$c" --density "$c" --iso 0.05 --cells 1 --plane 1,1,1 \
    --tilt 75,40
view "cubic at 0.05, (100) (010) (001) crossing, 20/30" "$c" --density "$c" --iso 0.05 \
    --cells 1 --plane 1,0,0,0.5 --plane 0,1,0,0.5 --plane 0,0,1,0.5 --tilt 20,30
view "cubic sections, two cells, 33/-12" "$c" --density "$c" --cells 2 --no-surface --tilt 33,-12
# sections of the other cells, alone and between crossing planes, and the surface over more
# cells
view "monoclinic sections, (100) (010) crossing, 20/30" "$m" --density "$m" --cells 1 \
    --no-surface --plane 1,0,0,0.5 --plane 0,1,0,0.5 --tilt 20,30
view "triclinic sections, (001), 75/40" "$t" --density "$t" --cells 1 --no-surface \
    --plane 0,0,1,0.5 --tilt 75,40
view "monoclinic at 0.1, two cells, opaque (010), 33/-12" "$m" --density "$m" --iso 0.1 \
    --cells 2 --plane 0,1,0,0.5 --opaque-planes --tilt 33,-12
view "AlN, (001) halfway, 33/-12" "$aln" --density "$aln" --plane 0,0,1,0.5 --tilt 33,-12
view "AlN space-filling, 33/-12" "$aln" --density "$aln" --model 1 --cells 1 --tilt 33,-12
view "forsterite translucent polyhedra, (100), 20/30" "$fo" --model 2 --cells 1 --plane 1,0,0 \
    --tilt 20,30
echo "load after: $(uptime)"
