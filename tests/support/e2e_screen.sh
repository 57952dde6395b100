# Finding controls in screenshots, for the end-to-end scripts (source this file).
# Coordinates in and out are those of the screenshot.

# Pixels of a region as "x y RRGGBB" lines: e2e_pixels <png> <x> <y> <w> <h>
e2e_pixels() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 txt:- |
        awk -v ox="$2" -v oy="$3" 'NR > 1 { split($1, a, /[,:]/); print a[1] + ox, a[2] + oy, substr($3, 2, 6) }'
}

# Rows of a region holding a run of one colour at least <n> pixels long, top to bottom, one
# "y xstart" line for the first such run of a row: e2e_hruns <png> <x> <y> <w> <h> <RRGGBB> <n>
e2e_hruns() {
    e2e_pixels "$1" "$2" "$3" "$4" "$5" |
        awk -v c="$6" -v n="$7" '
            $2 != row { row = $2; run = 0; done = 0 }
            done { next }
            $3 == c { if (run == 0) start = $1; if (++run >= n) { print row, start; done = 1 } next }
            { run = 0 }'
}

# The tip of a slider's thumb: the first dark grey pixel in the rows just under its track at
# row <y>, between <x0> and <x1>, as "x y": e2e_thumb <png> <x0> <x1> <y>
e2e_thumb() {
    convert "$1" -crop "$(($3 - $2 + 1))x12+${2}+$(($4 + 1))" +repage -depth 8 txt:- |
        awk -v ox="$2" -v oy="$(($4 + 1))" -F'[ ,:()]+' \
            'NR > 1 && $3 == $4 && $4 == $5 && $3 < 144 { print $1 + ox, $2 + oy; exit }'
}

# The sliders of a region, top to bottom, as "y xstart" of each track's lower edge: a track is
# a frame of <RRGGBB> at least <n> pixels wide whose two long edges are a few rows apart.
# e2e_slider_tracks <png> <x> <y> <w> <h> <RRGGBB> <n>
e2e_slider_tracks() {
    e2e_hruns "$@" |
        awk 'NR > 1 && $1 - y > 8 { print y, x } { y = $1; x = $2 } END { if (NR) print y, x }'
}
