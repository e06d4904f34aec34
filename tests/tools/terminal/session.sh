#!/usr/bin/env bash
# Interactive sessions of the fiq shell on a pseudo-terminal (util-linux script): keys are
# typed with pauses, and what the terminal showed is checked. Exits 77 (skipped) when script
# or a UTF-8 locale is missing.
#
# session.sh FIQ DATA_DIR EXAMPLES_DIR WORK_DIR SESSION
set -uo pipefail
fiq=$1 data=$2 examples=$3 work=$4 session=$5

command -v script >/dev/null || { echo "script (util-linux) not found: skipped"; exit 77; }
command -v timeout >/dev/null || { echo "timeout not found: skipped"; exit 77; }
locale -a 2>/dev/null | grep -qi '^c\.utf-\?8$' || { echo "no C.UTF-8 locale: skipped"; exit 77; }

rm -rf "$work" && mkdir -p "$work/home" && cd "$work" || exit 1
cp "$data"/*.xml "$examples/plant.xml" .
export LC_ALL=C.UTF-8 HOME="$work/home" TERM=xterm
unset FIQ_HISTORY FIQ_NO_EDITING

failures=0
fail() { echo "FAIL ($session): $*"; failures=$((failures + 1)); }

# run_keys MODEL KEYS...: starts the shell on MODEL in a terminal and types each KEYS argument
# after a pause ("@0.8" pauses that long instead). What the terminal showed, carriage returns
# taken out, goes to shown.txt; the shell's exit code to status. script starts the command
# through $SHELL; exec makes fiq the terminal's only process, so that a Ctrl-C reaches fiq
# alone and not a shell that dies of it (sh does) in between.
run_keys() {
  local model=$1
  shift
  {
    sleep 1  # fiq starts and catches Ctrl-C before the first key
    for keys in "$@"; do
      if [[ $keys == @* ]]; then sleep "${keys#@}"; else printf '%b' "$keys"; sleep 0.3; fi
    done
    sleep 0.5
  } | timeout 60 script -q -e -c "exec $fiq --shell $model" /dev/null > raw.txt 2>&1
  status=$?
  tr -d '\r' < raw.txt > shown.txt
}

expect_shown() {  # a fixed text that the terminal showed
  grep -qF -- "$1" shown.txt || fail "the terminal did not show '$1'"
}
expect_not_shown() {
  ! grep -qF -- "$1" shown.txt || fail "the terminal showed '$1'"
}
expect_status() {
  [[ $status == "$1" ]] || fail "exit code $status, expected $1"
}

case $session in
  interrupt-prompt)
    # Ctrl-C drops the line being typed; the shell goes on, and a second one does not end it.
    run_keys plant.xml 'cd Units' '\003' '\003' 'pwd\r' 'quit\r'
    expect_shown 'cd Units^C'
    grep -qx 'Plant' shown.txt || fail "pwd after the dropped line did not print Plant"
    expect_not_shown 'Plant.Units'
    expect_status 0
    ;;
  interrupt-wait)
    # Ctrl-C stops a wait but not the run; a second one at the prompt ends nothing.
    run_keys plant.xml 'async integrate 20\r' 'wait\r' '@1' '\003' '@0.3' '\003' \
      'status\r' 'stop\r' 'quit\r'
    expect_shown 'stopped waiting; the run goes on'
    grep -q '^solver: running' <(sed -n '/fiq:Plant> status/,$p' shown.txt) ||
      fail "status after the interrupted wait did not show the run going on"
    expect_shown 'async failed: warning [0/2] Solver stopped'
    expect_status 1  # the stopped run counts as a failure; quit ended the shell, no signal
    ;;
  ctrl-d)
    run_keys plant.xml 'cd Units\r' '\004'
    expect_status 0
    ;;
  non-ascii)
    # Names beyond ASCII are typed and shown in the terminal's encoding (UTF-8), for a document
    # in UTF-8 and one in ISO-8859-1.
    run_keys umlaut.xml 'cd Wärme\r' 'pwd\r' 'quit\r'
    expect_shown 'Wörter.Wärme'
    expect_status 0
    run_keys latin1.xml 'cd café\r' 'pwd\r' 'quit\r'
    expect_shown 'Latin.café'
    expect_not_shown 'error'
    expect_status 0
    ;;
  background-redraw)
    # A background run's messages print above the prompt; the line being typed is drawn again
    # below them and completed afterwards.
    run_keys plant.xml 'async solve\r' 'pw' '@1.5' 'd\r' 'quit\r'
    sed -n '/async succeeded/,$p' shown.txt | tail -n +2 | grep -q 'fiq:Plant> pw' ||
      fail "the typed 'pw' was not drawn again after the run's messages"
    grep -qx 'Plant' shown.txt || fail "the completed line did not run pwd"
    expect_status 0
    ;;
  history)
    # The history is kept in ~/.fiq_history between sessions, bounded; FIQ_HISTORY moves it
    # and an empty one keeps none; input that is not a terminal writes none.
    run_keys plant.xml 'cd Units\r' 'quit\r'
    # libedit writes a blank as \040.
    grep -qxE 'cd( |\\040)Units' "$HOME/.fiq_history" || fail "the history file lacks 'cd Units'"
    run_keys plant.xml '\033[A\033[A\r' 'pwd\r' 'quit\r'
    grep -qx 'Plant.Units' shown.txt || fail "Up twice did not bring back 'cd Units'"
    { echo _HiStOrY_V2_; for i in $(seq 1 1500); do echo "pwd$i"; done; } > "$HOME/.fiq_history"
    run_keys plant.xml 'quit\r'
    lines=$(wc -l < "$HOME/.fiq_history")
    ((lines <= 1001)) || fail "the history file kept $lines lines"
    grep -qx 'pwd1500' "$HOME/.fiq_history" || fail "the newest entries were not kept"
    FIQ_HISTORY="$work/moved" run_keys plant.xml 'ls\r' 'quit\r'
    grep -qx 'ls' "$work/moved" || fail "FIQ_HISTORY did not move the history"
    rm -f "$HOME/.fiq_history"
    FIQ_HISTORY= run_keys plant.xml 'ls\r' 'quit\r'
    [[ ! -e $HOME/.fiq_history ]] || fail "an empty FIQ_HISTORY still wrote a history"
    echo pwd | "$fiq" --shell plant.xml > /dev/null
    [[ ! -e $HOME/.fiq_history ]] || fail "input that is not a terminal wrote a history"
    ;;
  no-editing)
    # Without line editing, the Up arrow's escape is left out of the line, and Ctrl-C still
    # drops the line.
    export FIQ_NO_EDITING=1
    run_keys plant.xml '\033[A\r' 'cd Units' '\003' 'pwd\r' 'quit\r'
    expect_not_shown 'unknown command'
    grep -qx 'Plant' shown.txt || fail "pwd after the dropped line did not print Plant"
    expect_status 0
    ;;
  *)
    echo "unknown session $session"
    exit 2
    ;;
esac

if ((failures > 0)); then
  echo "--- the terminal showed:"
  cat -v shown.txt
  exit 1
fi
echo "$session: passed"
