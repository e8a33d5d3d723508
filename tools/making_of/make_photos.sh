#!/bin/sh
# The six making-of photos of the thank-you popup: screens of the game itself, taken through the
# real GL path with no display (--screenshot), then shrunk to half size.
#   tools/making_of/make_photos.sh [BUILD_DIR]
set -e
build=${1:-build}
out=assets/images
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() {  # name size frames seed first_run(yes|no)
  dir="$tmp/data_$1"
  mkdir -p "$dir"
  if [ "$5" = no ]; then
    printf shown > "$dir/welcome_shown.save"
    printf shown > "$dir/main_tutorial_shown.save"
  fi
  GRANUL_USER_DIR="$dir" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$build/granul" --demo --size "$2" --frames "$3" --seed "$4" --screenshot "$tmp/$1.png" >/dev/null 2>&1
  "$build/tools/making_of/shrink_png" "$tmp/$1.png" "$out/$1.png" 2
}
shot making_of_trailer 960x540 150 3 no
shot making_of_thanks 540x960 240 8 no
shot Primera_Interfaz 960x540 40 1 yes
shot making_of_music 540x960 90 21 no
shot making_of_store 540x960 40 2 yes
shot making_of_achievements 540x960 400 5 no
ls -l "$out"
