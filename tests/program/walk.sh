#!/usr/bin/env bash
# The shipped workstation as a user meets it: the built executable started on a virtual display
# with a fresh home folder, keys typed as a user types them, the database read afterwards.
#   walk.sh EXECUTABLE embedded        the embedded demo database, made by this first start
#   walk.sh EXECUTABLE server PGDIR    a copy of the executable in a folder of its own with its
#                                      Login.INI beside it, on a new copy of the test cluster's
#                                      demo database
# The road: XK01 logs in and reaches the main window; request 00003 is cross-matched from the
# request list (F9) with one bag, saved, and issued to a collector (发血); the database then
# holds the issue row and its fee rows. JY01 then logs in, moves the lab window's list by keys
# to the second sample waiting for approval (LX0002), types one result into its result grid and
# approves it with End; the database then holds that sample approved with the typed result, and
# the first sample still waiting.
set -euo pipefail
exe=$(readlink -f "$1")
mode=$2
pgdir=${3:-}

work=$(mktemp -d /tmp/xk-walk.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
    local rc=$?
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ -n "${dbname:-}" ]; then
        psql -X -q -h "$pgdir" -p "$port" -U postgres -d postgres -c "DROP DATABASE IF EXISTS $dbname WITH (FORCE)" >/dev/null 2>&1 || true
    fi
    if [ $rc != 0 ] && [ -d "$work" ]; then
        echo "--- the program's output:"; cat "$work"/program-*.log 2>/dev/null | tail -40 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*" >&2; shot "failure"; exit 1; }
step() { echo "== $(date +%T) $*"; }
debug() { [ -z "${XK_WALK_DEBUG:-}" ] || echo "   $(date +%T) $*" >&2; }

# --- the virtual display -------------------------------------------------------------------
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "FAILED: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1400x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
[ "$DISPLAY" != ":" ] || { echo "FAILED: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

shot() {
    [ -n "${XK_WALK_SHOTS:-}" ] || return 0
    command -v import >/dev/null && import -window root "$XK_WALK_SHOTS/$1.png" 2>/dev/null || true
}

# The newest visible window whose title matches, within the seconds given.
window() {
    local title=$1 seconds=${2:-20} w
    for _ in $(seq $((seconds * 10))); do
        w=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -n1) || true
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}
# No window manager: keys go to the window under the pointer. Put the pointer on the window
# (at a point given in its own coordinates, its middle by default) before typing.
point() {
    local w=$1 x=${2:-} y=${3:-}
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ -n "$x" ] || x=$((WIDTH / 2))
    [ -n "$y" ] || y=$((HEIGHT / 2))
    xdotool mousemove $((X + x)) $((Y + y))   # no --sync: it waits forever when the pointer is there already
    sleep 0.2
}
# Waits until the program has used (almost) no processor time for half a second: it has done
# what the last key asked (opened its database, a window, a statement) and waits for the user;
# its timers (the window tab bar's, the card poll) take a tick now and then.
settle() {
    local before now
    before=$(awk '{print $14 + $15}' "/proc/$program_pid/stat" 2>/dev/null) || return 0
    for _ in $(seq 60); do
        sleep 0.5
        now=$(awk '{print $14 + $15}' "/proc/$program_pid/stat" 2>/dev/null) || return 0
        [ $((now - before)) -le 2 ] && return 0
        [ -z "${XK_WALK_DEBUG:-}" ] || echo "settle: $((now - before)) ticks" >&2
        before=$now
    done
}
keys() { xdotool key --delay 80 "$@"; settle; }
typed() { xdotool type --delay 60 "$1"; settle; }
# The titles of the visible windows, one a line (one look at the display: each takes a while).
titles() { xdotool search --onlyvisible --name "" getwindowname %@ 2>/dev/null || true; }
# The visible window whose whole title is the one given.
window_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n1; }
# An error box ("错误", "出错", "保存出错", "发血失败!", "数据库操作失败", "初始化失败！") fails the walk.
no_error_box() {
    local t
    t=$(titles | grep -E "错误|出错|失败" | head -n1) || true
    [ -z "$t" ] || fail "an error box is shown ($t) $1"
}

# --- the database ---------------------------------------------------------------------------
export HOME=$work/home
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XK_SITE_INI QT_QPA_PLATFORM
case "$mode" in
embedded)
    program=$exe
    sqlite=$HOME/.local/share/xkworkstation/his_demo.db
    sql() { sqlite3 -batch -noheader "$sqlite" "$1"; }
    ;;
server)
    [ -n "$pgdir" ] && [ -f "$pgdir/port" ] || { echo "FAILED: the test cluster is not running" >&2; exit 1; }
    port=$(cat "$pgdir/port")
    dbname=xkwalk_$$
    psql -X -q -v ON_ERROR_STOP=1 -h "$pgdir" -p "$port" -U postgres -d postgres \
        -c "CREATE DATABASE $dbname TEMPLATE xk_demo" >/dev/null
    mkdir -p "$work/program"
    cp "$exe" "$work/program/"
    program=$work/program/$(basename "$exe")
    printf '[MAIN]\r\nDRIVER=QPSQL\r\nSERVERNAME=%s:%s/%s\r\nUSERNAME=HIS\r\n' "$pgdir" "$port" "$dbname" >"$work/program/Login.INI"
    sql() { psql -X -q -At -h "$pgdir" -p "$port" -U postgres -d "$dbname" -c "$1"; }
    ;;
*)
    echo "usage: walk.sh EXECUTABLE embedded|server [PGDIR]" >&2
    exit 2
    ;;
esac

run=0
start_program() {
    run=$((run + 1))
    (cd "$work" && exec "$program") >"$work/program-$run.log" 2>&1 &
    pids+=($!)
    program_pid=$!
}
stop_program() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
}

login() {
    local badge=$1 w
    w=$(window "系统身份验证" 180) || fail "no login window"
    debug "login window"
    settle   # the first start makes the demo database meanwhile
    debug "login window settled"
    point "$w"
    typed "$badge"
    keys Return
    typed "1234"
    keys Return
    shot "login-$badge"
    keys Return   # the department the user works in, offered first
    sleep 1
}

# Answers the boxes that follow a step until none is left: each pair of arguments after the
# first two is a box's whole title (a pattern) and the key that answers it; a box with the
# program's own title is answered with Enter once at least MAINS windows bear that title (the
# main window's may be one of them), the smallest of them being the box. Any box of an error
# fails the walk.
answer_boxes() {
    local what=$1 mains=$2 quiet=0 t w i answered
    shift 2
    local pairs=("$@")
    for _ in $(seq 60); do
        t=$(titles)
        answered=0
        if echo "$t" | grep -qE "错误|出错|失败"; then
            fail "an error box is shown ($(echo "$t" | grep -E "错误|出错|失败" | head -n1)) $what"
        fi
        for ((i = 0; i < ${#pairs[@]}; i += 2)); do
            if echo "$t" | grep -qxE "${pairs[i]}"; then
                point "$(xdotool search --onlyvisible --name "^(${pairs[i]})\$" | tail -n1)"
                keys "${pairs[i + 1]}"
                answered=1
                break
            fi
        done
        if [ $answered = 0 ] && [ "$(echo "$t" | grep -cx "临床输血管理系统")" -ge "$mains" ]; then
            w=$(for b in $(xdotool search --onlyvisible --name "^临床输血管理系统\$"); do
                    eval "$(xdotool getwindowgeometry --shell "$b")"; echo "$((WIDTH * HEIGHT)) $b"
                done | sort -n | head -n1 | cut -d' ' -f2)
            point "$w"; keys Return; answered=1
        fi
        if [ $answered = 1 ]; then
            quiet=0
        else
            quiet=$((quiet + 1))
            [ $quiet -ge 2 ] && return 0
            sleep 0.3
        fi
    done
    fail "the boxes $what do not end"
}
# The boxes that greet a login: the system notices (closed), the warning of bags near their
# expiry (OK) and the offer to show them (No).
greetings() { answer_boxes "after the login" 2 "系统消息提示" alt+c "询问" alt+n; }
# The main window, once the system notices shown before it are closed.
main_window() {
    local t
    for _ in $(seq 120); do
        t=$(titles)
        if echo "$t" | grep -qx "系统消息提示"; then
            point "$(window_titled 系统消息提示)" >&2; keys alt+c >&2
        elif echo "$t" | grep -q "^临床输血管理系统"; then
            xdotool search --onlyvisible --name "^临床输血管理系统" 2>/dev/null | head -n1
            return 0
        else
            sleep 0.3
        fi
    done
    return 1
}
# Answers "否" to the questions after an issue (print the record, the report, the sheet) and OK
# to its notice ("发血成功").
after_issue() { answer_boxes "after the issue" 1 "提示|询问" alt+n; }

# --- XK01: the main window and the issue of request 00003 ----------------------------------
step "XK01 logs in ($mode)"
start_program
login XK01
main=$(main_window) || fail "XK01 does not reach the main window"
debug "main window"
greetings
debug "greeted"
shot "xk01-main"

# a bag of the request's product and the patient's group and Rh(D), in stock and well in date
case "$mode" in
embedded) soon="strftime('%Y%m%d', 'now', '+3 day')" ;;
server) soon="to_char(now() + interval '3 day', 'YYYYMMDD')" ;;
esac
bag=$(sql "SELECT MIN(XDBH00) FROM XK_XYRK00 WHERE CKZT00 = '0' AND XYPZMC = '悬浮红细胞' AND XX0000 = 'O' AND RHXX00 = '阳性' AND YXRQ00 > $soon AND XDBH00 NOT IN (SELECT XDBH00 FROM XK_JCPXBG)")
[ -n "$bag" ] || fail "the demo holds no bag for request 00003"
step "request 00003: F9 from the request list, bag $bag, save, collector, 发血"
point "$main" 500 300
keys alt+p
keys a              # 输血申请: the request list (not maximised: its title is not the screen's)
keys ctrl+End       # the oldest open request, 00003, is the last row
keys F9
window "交叉配血" 20 >/dev/null || fail "F9 does not open the cross-match"
no_error_box "opening the cross-match"
typed "$bag"        # the bag-number field has the focus, as a scanner types
keys Return
no_error_box "picking bag $bag"
keys alt+s          # 保存
window "\[发血\]" 20 >/dev/null || fail "the save does not open the issue window"
no_error_box "the cross-match's save"
[ "$(sql "SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'")" = 2 ] || fail "request 00003 is not cross-matched"
# the collector: the issue window's 取血人 field, the staff chosen by their initials
point "$main" 185 361
xdotool click 1
typed "zl"
keys Return
keys alt+s          # 发血
shot "xk01-issued"
after_issue
shot "xk01-after-issue"

[ "$(sql "SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'")" = 3 ] || fail "request 00003 is not issued"
[ -n "$(sql "SELECT QXRXM0 FROM XK_SXSQ00 WHERE SQDH00 = '00003'")" ] || fail "the issue has no collector"
[ "$(sql "SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00003' AND XDBH00 = '$bag' AND CKLXMC = '输血出库'")" = 1 ] ||
    fail "no issue row of bag $bag"
[ "$(sql "SELECT CKZT00 FROM XK_XYRK00 WHERE XDBH00 = '$bag'")" = 1 ] || fail "bag $bag is still in stock"
charged=$(sql "SELECT COUNT(*) FROM YJ_YW0000 y JOIN ZY_BRFY00 f ON f.DJH000 = y.SFDJH0 AND f.YJDJH0 = y.YJDJH0
               WHERE y.BZ0000 LIKE '发血:00003:%' AND y.SFBZ00 = '1' AND f.JE0000 = y.JE0000")
[ "$charged" -ge 1 ] || fail "the issue of bag $bag has no fee row"
echo "issued: bag $bag, $charged fee row(s)"
stop_program

# --- JY01: a sample of 待审核 moved to by keys, one result typed, approved --------------------
step "JY01 logs in, moves to LX0002 of 待审核, types a result and approves it"
[ "$(sql "SELECT MIN(JGZT00) || MAX(JGZT00) FROM JY_YW0000 WHERE YBH000 = 'LX0002' AND JYYWID = 600003")" = 55 ] ||
    fail "the demo's LX0002 is not waiting for approval"
start_program
login JY01
main=$(main_window) || fail "JY01 does not reach the main window"
greetings
point "$main" 500 300
keys alt+p
keys Down Return    # 检验结果处理, below 输血检验
window "检验结果处理" 20 >/dev/null || fail "the lab window does not open"
no_error_box "opening the lab window"
point "$main" 500 300
keys Right          # the window sends Right to the sample list, which stands on LX0001
keys Down           # LX0002: its header and its results (血红蛋白, 红细胞压积); the approval
                    # below takes the sample whose header is shown, so LX0002 approved shows it
no_error_box "moving to LX0002"
shot "jy01-lx0002"
keys Left           # the result grid, on its first row
keys Return         # the result cell of the next row, 红细胞压积
typed "30"
keys Return         # the row is saved; the grid goes on to the first row's editor
keys Escape         # which closes unchanged, leaving the keyboard with the grid
keys End            # 审核
no_error_box "approving LX0002"
shot "jy01-approved"
# 血红蛋白 58 is below its critical limit: the dialog of critical values follows the approval.
answer_boxes "after the approval" 2 "提示 ?" Escape
[ "$(sql "SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = 600003")" = 6 ] || fail "LX0002 is not approved"
[ "$(sql "SELECT COUNT(*) FROM JY_JYJG00 WHERE JYYWID = 600003 AND BGXMID = 105 AND JYJG00 = '30'")" = 1 ] ||
    fail "the typed result of LX0002 is not stored: $(sql "SELECT BGXMID || '=' || JYJG00 FROM JY_JYJG00 WHERE JYYWID = 600003")"
[ "$(sql "SELECT BGJYR0 FROM JY_YW0000 WHERE JYYWID = 600003")" = "$(sql "SELECT YGBH00 FROM BM_YGBM00 WHERE XKH000 = 'JY01'")" ] ||
    fail "LX0002 is not approved by JY01"
[ "$(sql "SELECT COUNT(*) FROM JY_YW0000 WHERE YBH000 = 'LX0001' AND JGZT00 = '4' AND PYRQ00 = (SELECT PYRQ00 FROM JY_YW0000 WHERE JYYWID = 600003)")" = 2 ] ||
    fail "LX0001 did not stay waiting for approval"
echo "approved: LX0002 with 红细胞压积 30"
stop_program
echo "the walk passed ($mode)"
