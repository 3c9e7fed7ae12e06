#!/usr/bin/env bash
# The real program in a real X window, driven from the keyboard as a person without a mouse drives
# it: a fresh book, the login as Administrator, an account, a vendor and three entries in the
# ledger, the cash-flow report saved as PDF from its preview, and Exit answered Yes (a backup);
# then the book, the backup and the PDF are read. Screenshots of the main window and of the ledger
# are kept in the artefacts folder.
#
# Usage: end_to_end.sh TILLBOOK_EXECUTABLE ARTEFACTS_FOLDER. Exits 77 (skipped) when a tool it
# needs is missing, except in CI (CI=true), where a missing tool is the install script's fault.
set -euo pipefail
program=$1
artefacts=$2

for tool in Xvfb xdotool xwininfo xwd xwdtopnm pnmtopng sqlite3 pdftotext; do
  if ! command -v "$tool" >/dev/null; then
    if [ "${CI:-}" = true ]; then
      echo "FAILED: $tool is not installed, although bash scripts/install-deps should install it"
      exit 1
    fi
    echo "SKIPPED: $tool is not installed; bash scripts/install-deps installs it"
    exit 77
  fi
done

work=$(mktemp -d)
mkdir -p "$artefacts" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
xvfb=""
tillbook=""
finish() {
  [ -n "$tillbook" ] && kill "$tillbook" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# an X server of its own, on the first free display
Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# the display is named before it always takes connections (on a busy machine): wait until it does
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
xwininfo -root >/dev/null 2>&1 || {
  echo "Xvfb on $DISPLAY takes no connection (running: $(kill -0 "$xvfb" 2>/dev/null && echo yes || echo no)):"
  cat "$work/xvfb.log"
  exit 1
}

fail() {
  echo "FAILED: $*"
  echo "windows: $(windows | while read -r w; do printf '[%s] ' "$(xdotool getwindowname "$w")"; done)"
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$artefacts/failure.png" || true
  echo "the screen is in $artefacts/failure.png; the program said:"
  cat "$work/program.log"
  echo "Xvfb (running: $(kill -0 "$xvfb" 2>/dev/null && echo yes || echo no)) said:"
  cat "$work/xvfb.log"
  exit 1
}
# The program's windows on the screen, top first (stacking order: the newest first).
windows() {
  local shown
  shown=$(xdotool search --onlyvisible --class tillbook 2>/dev/null || true)
  xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }' | while read -r w; do
    grep -qx "$((w))" <<<"$shown" && echo "$((w))"
  done
  return 0
}
wait_windows() {
  for _ in $(seq 150); do
    [ "$(windows | wc -l)" -eq "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: expected $1 windows"
}
top_window() { windows | head -1; }
# The newest window takes the keyboard. There is no window manager to give it.
# Keys reach the program in the order they are sent, so the next ones wait only for a state the
# program shows: a window more or less on the screen, or rows in the book.
focus_top() { xdotool windowfocus --sync "$(top_window)"; }
keys() { xdotool key --delay 80 "$@"; }
typed() { xdotool type --delay 40 "$1"; }
book="$work/home/tillbook.db"
# The book holds this many rows for a query (the program writes each save at once).
wait_rows() { # count, query, what
  for _ in $(seq 150); do
    [ "$(sqlite3 "$book" "$2" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$3: the book does not hold $1 rows for $2"
}
screenshot() {
  local w
  w=$(top_window)
  # mapped again: a window shown under a bare X server is painted once it is exposed
  xdotool windowunmap --sync "$w" windowmap --sync "$w"
  xdotool windowfocus --sync "$w"
  sleep 0.8
  xwd -id "$w" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$artefacts/$1.png"
}

TILLBOOK_HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" TILLBOOK_INITIAL_PASSWORD=admin \
  "$program" >"$work/program.log" 2>&1 &
tillbook=$!

wait_windows 1 "the main window"
focus_top
wait_windows 2 "the Quick Guide on a fresh book"
focus_top
keys Escape
wait_windows 1 "the Quick Guide closed"

focus_top
keys alt+l
wait_windows 2 "the login"
focus_top
keys Down Tab
typed admin
keys Return Return
wait_windows 1 "logged in"
focus_top
screenshot main-window

keys alt+p a
wait_windows 2 "the accounts"
focus_top
keys alt+a
typed Consulting
keys Tab Down alt+s
wait_rows 1 "SELECT count(*) FROM Contas WHERE Acc_Name = 'Consulting'" "the account saved"
keys Escape
wait_windows 1 "the accounts closed"

focus_top
keys alt+p v
wait_windows 2 "the vendors"
focus_top
keys alt+a
typed "Northwind Traders"
keys alt+s
wait_rows 1 "SELECT count(*) FROM Fornecedores" "the vendor saved"
keys Escape
wait_windows 1 "the vendors closed"

focus_top
keys alt+f c
wait_windows 2 "the ledger"
focus_top
# due date, vendor and account picked by their first letters, the money account as offered, amount
saved=0
for entry in "12012026 North Groc 150.25" "12052026 North Cons 1200" "12102026 North Groc 49.75"; do
  read -r due vendor account amount <<<"$entry"
  keys alt+a
  typed "$due"
  keys Tab
  typed "$vendor"
  keys Tab
  typed "$account"
  keys Tab Tab
  typed "$amount"
  keys alt+s
  saved=$((saved + 1))
  wait_rows "$saved" "SELECT count(*) FROM Fluxo" "entry $saved saved"
done
screenshot ledger

keys alt+p
wait_windows 3 "the report's dates"
focus_top
keys Home
typed 12012026
keys Tab Home
typed 12312026
keys alt+p
wait_windows 4 "the preview"
focus_top
keys ctrl+s
wait_windows 5 "the file chooser"
focus_top
# over the report's name it offers
keys ctrl+a
typed "$work/cashflow.pdf"
keys Return
for _ in $(seq 150); do
  [ -s "$work/cashflow.pdf" ] && break
  sleep 0.1
done
[ -s "$work/cashflow.pdf" ] || fail "the PDF was not saved"
wait_windows 5 "the message saying where the PDF went"
focus_top
keys Return
wait_windows 4 "the message closed"
for open in 3 2 1; do
  focus_top
  keys Escape
  wait_windows "$open" "a window closed by Esc"
done

focus_top
keys alt+x
wait_windows 2 "the backup reminder"
focus_top
keys alt+y
wait_windows 2 "the backup window"
focus_top
keys alt+b
wait_windows 3 "the backup's message"
focus_top
keys Return
wait_windows 2 "the backup's message closed"
focus_top
keys Escape
for _ in $(seq 100); do kill -0 "$tillbook" 2>/dev/null || break; sleep 0.1; done
kill -0 "$tillbook" 2>/dev/null && fail "the program did not end after its backup"
status=0
wait "$tillbook" || status=$?
tillbook=""
[ "$status" -eq 0 ] || fail "the program ended with $status"

expect() { # what, got, wanted
  [ "$2" = "$3" ] || fail "$1: got '$2', wanted '$3'"
}
entries="SELECT Flx_Data, Flx_Destinatario, Flx_AccName, Flx_DC, Flx_Valor, Flx_ValorPrevisto FROM Fluxo ORDER BY Flx_Data"
wanted="2026-12-01|Northwind Traders|Grocery|D|-150.25|-150.25
2026-12-05|Northwind Traders|Consulting|C|1200.0|1049.75
2026-12-10|Northwind Traders|Grocery|D|-49.75|1000.0"
expect "the account" "$(sqlite3 "$book" "SELECT Acc_Name, Acc_DC, Acc_PR FROM Contas WHERE Acc_Name = 'Consulting'")" "Consulting|C|R"
expect "the vendor" "$(sqlite3 "$book" "SELECT For_Codigo, For_Razao FROM Fornecedores")" "1|Northwind Traders"
expect "the entries" "$(sqlite3 "$book" "$entries")" "$wanted"
expect "the book's health" "$(sqlite3 "$book" "PRAGMA integrity_check")" "ok"
expect "the backup's entries" "$(sqlite3 "$work/home/tillbook.bkk" "$entries")" "$wanted"
report=$(pdftotext -layout "$work/cashflow.pdf" -)
for text in "Northwind Traders" "-150.25" "1,200.00" "1,000.00" "12/01/2026 to 12/31/2026"; do
  grep -qF -- "$text" <<<"$report" || fail "the PDF has no '$text':
$report"
done
echo "passed: the book, its backup and the report hold what was typed; screenshots in $artefacts"
