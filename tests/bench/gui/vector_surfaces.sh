#!/bin/sh
# The vector export of isosurfaces and sections on views no price was fitted on, each as PDF
# and EPS: the grids of tests/corpus/cube (AlN's density, a molecule's) and those
# tests/bench/make_density_grid.py makes on 40^3 and 80^3 points over a cubic (rock salt) and
# a hexagonal (wurtzite) cell; over one to four cells; with no, one and two lattice planes;
# from sides the prices were not measured from (they were from 0/0, 20/30 and 45/45). Beside
# them the translucent polyhedra of forsterite between four parallel planes, and the
# graphene density of tests/bench/make_graphene_chgcar.py between a plane's halves.
# For each: the estimate (s, MB), the CPU time of the export, the memory it took beyond the
# first picture, and whether it was written, stopped by its bound, or refused beforehand,
# as a table, with the machine's load before and after:
#   tests/bench/gui/vector_surfaces.sh BUILD_DIR [FILTER]
# (under Xvfb; FILTER, a pattern, runs only the views whose names match it).
# A run at load 10-30 (RelWithDebInfo, llvmpipe): all 74 exports ended within 14.6 s of CPU
# and 1.5 GB; 71 were written, each estimate 0.96 to 4.7 times its CPU time (1.0 to 1.9
# times above 1.5 s); three PDFs were stopped by the bound (rocksalt40 0..4 with (001),
# rocksalt80 and wurtzite80 0..3 with two planes), which written with --unlimited take
# 20.1, 27.6 and 18.9 s and up to 2.1 GB, their estimates 1.8, 1.2 and 1.1 times that.
set -u
build=${1:?usage: vector_surfaces.sh BUILD_DIR [FILTER]}
filter=${2:-.}
here=$(cd "$(dirname "$0")/../../.." && pwd)
cube="$here/tests/corpus/cube"
aln="$cube/AlN.tden.cube"
nh3="$cube/cubegen_nh3_7points.cube"
fo="$here/data/examples/forsterite.zlk"
gr="$here/tests/corpus/vasp/graphene_CONTCAR.vasp"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for k in rocksalt wurtzite; do
    for n in 40 80; do
        python3 "$here/tests/bench/make_density_grid.py" $k $n "$out/$k$n.cube"
    done
done
python3 "$here/tests/bench/make_graphene_chgcar.py" "$out/graphene_CHGCAR"
echo "load before: $(uptime)"
echo "| view | format | estimate | CPU | memory | outcome |"
echo "|---|---|---|---|---|---|"
view() {
    name=$1
    shift
    echo "$name" | grep -q -e "$filter" || return 0
    for ext in pdf eps; do
        xvfb-run -a -s "-screen 0 2600x2000x24 -noreset" "$build/bench_structure" "$@" \
            --frames 0 --vector "$out/view.$ext" 2>/dev/null |
            awk -v name="$name" -v ext="$ext" '
                /^vector estimate/ { split($0, a, ": "); split(a[2], b, ", ");
                                     est = b[1] ", " b[2] }
                /^vector export cpu/ { cpu = $4 " s" }
                /^vector export +[0-9]/ { for (i = 1; i <= NF; ++i)
                                                  if ($i == "peak") peak = $(i + 1) }
                /^vector result/ { outcome = $3 }
                /^peak RSS after the first picture/ { base = $(NF - 1) }
                END { printf "| %s | %s | %s | %s | %.0f MB | %s |\n", name, ext, est, cpu,
                             peak - base, outcome }'
    done
}
# surfaces cut by a plane halfway: AlN with (001), a molecule with (100)
view "AlN density, (001) at 0.5, 33/-12" "$aln" --density "$aln" --plane 0,0,1,0.5 --tilt 33,-12
view "NH3 density, (100) at 0.5, 20/-15" "$nh3" --density "$nh3" --plane 1,0,0,0.5 --tilt 20,-15
# large balls inside the surface: AlN space-filling; then one cell of the new grids, with
# and without planes
view "AlN density, space-filling, 33/-12" "$aln" --density "$aln" --model 1 --cells 1 \
    --tilt 33,-12
for g in rocksalt40 rocksalt80 wurtzite40 wurtzite80; do
    for t in 33,-12 60,-50 75,40; do
        view "$g, one cell, $(echo $t | tr , /)" "$out/$g.cube" --density "$out/$g.cube" --cells 1 --tilt $t
    done
    view "$g, one cell, (100), 33/-12" "$out/$g.cube" --density "$out/$g.cube" --cells 1 \
        --plane 1,0,0,0.5 --tilt 33,-12
    view "$g, one cell, (100) (001), 60/-50" "$out/$g.cube" --density "$out/$g.cube" --cells 1 \
        --plane 1,0,0,0.5 --plane 0,0,1,0.3 --tilt 60,-50
done
# lower levels and more cells: larger surfaces
for g in rocksalt40 wurtzite40; do
    view "$g, 0..2 at 0.05, 75/40" "$out/$g.cube" --density "$out/$g.cube" --cells 2 \
        --iso 0.05 --tilt 75,40
    view "$g, 0..3 at 0.05, 33/-12" "$out/$g.cube" --density "$out/$g.cube" --cells 3 \
        --iso 0.05 --tilt 33,-12
    view "$g, 0..4, (001), 60/-50" "$out/$g.cube" --density "$out/$g.cube" --cells 4 \
        --plane 0,0,1,0.5 --tilt 60,-50
done
for g in rocksalt80 wurtzite80; do
    view "$g, 0..2 at 0.05, (100), 33/-12" "$out/$g.cube" --density "$out/$g.cube" --cells 2 \
        --iso 0.05 --plane 1,0,0,0.5 --tilt 33,-12
    view "$g, 0..3 at 0.1, (100) (001), 75/40" "$out/$g.cube" --density "$out/$g.cube" \
        --cells 3 --iso 0.1 --plane 1,0,0,0.5 --plane 0,0,1,0.5 --tilt 75,40
done
# sections alone of a 40^3 grid over 0..2 cells; forsterite's translucent
# polyhedra over 0..3 cells between four parallel planes
view "rocksalt40 sections, 0..2, 33/-12" "$out/rocksalt40.cube" --density "$out/rocksalt40.cube" \
    --cells 2 --no-surface --tilt 33,-12
view "wurtzite40 sections, 0..4 at 0.05, 60/-50" "$out/wurtzite40.cube" \
    --density "$out/wurtzite40.cube" --cells 4 --iso 0.05 --no-surface --tilt 60,-50
view "forsterite polyhedra 0..3, (100) to (400), 75/40" "$fo" --model 2 --cells 3 \
    --plane 1,0,0,0.2 --plane 2,0,0,0.4 --plane 3,0,0,0.6 --plane 4,0,0,0.8 --tilt 75,40
# a sheet's density: graphene's over 2 x 2 cells, (100) halfway
view "graphene density 2x2, (100) at 0.5, 60/-50" "$gr" --density "$out/graphene_CHGCAR" \
    --cells 2,2,1 --plane 1,0,0,0.5 --tilt 60,-50
echo "load after: $(uptime)"
