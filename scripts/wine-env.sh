# Sourced: the wine set-up that the Windows test programs run in. Headless (no display), quiet,
# and without the Mono and Gecko installers, which would ask questions and need the network.
export WINEPREFIX=${VELKARO_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velkaro/wine-prefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY

# Runs wine with the arguments given, the test folders (testkit::TempDir) of that run in a folder
# of its own that goes when wine returns. A library the program has loaded cannot be deleted
# while it runs, and the speech library stays loaded, so the program's own clean-up leaves such
# folders behind: under the prefix's temporary folder they would pile up run after run.
wine_with_own_test_folders() {
  local status=0
  # Not local: the traps run after the function has returned.
  vk_own_test_folders=$(mktemp -d "${TMPDIR:-/tmp}/vk-wine-run.XXXXXX")
  trap 'rm -rf "$vk_own_test_folders"' EXIT
  trap 'exit 143' TERM INT
  # Drive Z: is this machine's root in the prefix.
  VELKARO_TEST_TEMP="Z:${vk_own_test_folders//\//\\}" wine "$@" || status=$?
  return "$status"
}
