#!/usr/bin/env bash
# An installed tree runs on its own: `cmake --install` into an empty prefix,
# then the installed program draws its launch screen with the pictures it
# finds beside bin/, and the installed demo server starts on the sample data
# it finds there. Usage: installed-tree.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: installed-tree.sh BUILD_DIR}
prefix=$(mktemp -d)
demo_pid=""
cleanup() {
  if [[ -n $demo_pid ]]; then
    kill -TERM "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
  fi
  rm -rf "$prefix"
}
trap cleanup EXIT
fail() {
  echo "installed tree: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix/usr" >"$prefix/install.log" || fail "cmake --install failed"
for file in bin/skarvo bin/skarvo-demo-server share/skarvo/resources/loading.png share/skarvo/demo-data \
  share/applications/skarvo.desktop share/icons/hicolor/scalable/apps/skarvo.svg; do
  [[ -e $prefix/usr/$file ]] || fail "$file was not installed"
done
for size in 16 22 24 32 48 64 128 256 512; do
  [[ -s $prefix/usr/share/icons/hicolor/${size}x${size}/apps/skarvo.png ]] || fail "the ${size}x${size} icon was not installed"
done
[[ ! -e $prefix/usr/share/skarvo/resources/art ]] || fail "the drawings' sources were installed with the pictures"

# The desktop's menu starts the installed program by the entry's Exec and
# shows the icon its Icon names.
entry=$prefix/usr/share/applications/skarvo.desktop
grep -qx "Exec=skarvo" "$entry" || fail "the desktop entry does not start skarvo: $(cat "$entry")"
grep -qx "Icon=skarvo" "$entry" || fail "the desktop entry does not name the icon skarvo: $(cat "$entry")"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "the desktop entry is not valid"
fi

# Nothing from the caller's settings: the program finds its files by itself.
while IFS='=' read -r name _; do
  [[ $name == SKARVO_* ]] && unset "$name"
done < <(env)
export SKARVO_HOME=$prefix/home SKARVO_NETWORK=none
mkdir -p "$prefix/run"
printf 'snapshot launch.png\n' >"$prefix/run/steps.txt"
"$prefix/usr/bin/skarvo" --headless --script "$prefix/run/steps.txt" >"$prefix/run/out.txt" 2>"$prefix/run/err.txt" \
  || fail "the installed program failed: $(cat "$prefix/run/err.txt")"
[[ -s $prefix/run/launch.png ]] || fail "no snapshot was written"
if grep -Eq "launch image .* is missing|pictures are missing" "$prefix/run/err.txt"; then
  fail "pictures were not found: $(cat "$prefix/run/err.txt")"
fi

# The demo server says once where it listens; its log names the data it read.
mkfifo "$prefix/demo-out"
"$prefix/usr/bin/skarvo-demo-server" --port 0 --log "$prefix/demo.log" >"$prefix/demo-out" &
demo_pid=$!
exec {demo_out}<"$prefix/demo-out"
line=""
read -r -t 30 line <&"$demo_out" || fail "the installed demo server did not start: $(cat "$prefix/demo.log" 2>/dev/null)"
[[ $line == "listening on 127.0.0.1:"* ]] || fail "unexpected first line from the demo server: $line"
grep -q "data $prefix/usr/share/skarvo/demo-data" "$prefix/demo.log" \
  || fail "the demo server did not read the installed data: $(cat "$prefix/demo.log")"
echo "installed tree: ok"
