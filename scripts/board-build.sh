# Sourced by the board's run scripts: the build folder ($1, default build/ beside the scripts),
# the launcher's import path, a configured build, and build_targets TARGET..., which builds them
# and on failure prints the build's output once and stops. $out holds the build's output.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}

export PYTHONPATH=$build/Facts:$root/Board/Boot${PYTHONPATH:+:$PYTHONPATH}
if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset default -B "$build" >/dev/null)
fi
build_targets() {
  if ! out=$(cmake --build "$build" --target "$@" 2>&1); then
    echo "$out" >&2
    exit 1
  fi
}
