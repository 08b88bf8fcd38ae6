# Sourced: the wine set-up that the Windows test programs run in. Headless (no display), quiet,
# and without the Mono and Gecko installers, which would ask questions and need the network.
export WINEPREFIX=${VELKARO_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velkaro/wine-prefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
