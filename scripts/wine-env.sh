# Sourced by the scripts that run Windows programs: the build's own Wine prefix, a display, one wineserver.
# shellcheck shell=bash
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${ORVANE_BUILD:-$top/build}"

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes the ANSI code page from the locale: GetACP() answers 936, as on the operators' systems.
export LC_ALL=zh_CN.UTF-8

xvfb_pid=
# A virtual display of our own, on the first free display number.
start_virtual_display() {
    local n=91
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && return 0; sleep 0.1; done
    echo "Xvfb did not start on $DISPLAY" >&2
    return 1
}

# The prefix is made once; the font replacements let the Chinese system fonts show as WenQuanYi Micro Hei.
ensure_wine_prefix() {
    [ -f "$WINEPREFIX/.orvane-ready" ] && return 0
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    local key='HKCU\Software\Wine\Fonts\Replacements'
    local face
    for face in 宋体 新宋体 SimSun NSimSun 黑体 SimHei 微软雅黑 'Microsoft YaHei' 'MS Shell Dlg' 'MS Shell Dlg 2'; do
        wine reg add "$key" /v "$face" /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    done
    wineserver -w
    touch "$WINEPREFIX/.orvane-ready"
}

# "self": Wine draws the window frames itself, for a virtual display that has no window manager.
# "wm": the user's window manager draws them.
set_window_frames() {
    local managed=Y
    [ "$1" = self ] && managed=N
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d "$managed" /f >/dev/null 2>&1
}

# One persistent wineserver for the whole run, so that each Windows program starts in milliseconds.
# The first program of a session starts Wine's own services and desktop, which stay: start them here, away from
# the pipes of ctest, which would otherwise wait for them to close.
start_wineserver() {
    setsid wineserver -p </dev/null >/dev/null 2>&1 &
    sleep 0.2
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

stop_wine_and_display() {
    wineserver -k >/dev/null 2>&1 || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}

# Wine draws the buttons of the frames it draws itself with glyphs of the Marlett font, which Debian ships in
# fonts-wine but Wine does not find there: without it a title bar shows letters for its buttons.
ensure_wine_symbol_font() {
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    if [ -f "$fonts/marlett.ttf" ] || [ ! -f /usr/share/wine/fonts/marlett.ttf ]; then return 0; fi
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
}
