#!/usr/bin/env bash
# The user guide (docs/fiq.md, which the manual page is made from) describes every option that
# fiq --help lists and every command that the shell's help lists; and the manual page, when it
# was built, is made from the guide as it is now.
#
# GuideInSync.sh FIQ GUIDE [MANUAL]
set -uo pipefail
fiq=$1 guide=$2 manual=${3:-}
missing=0

for option in $("$fiq" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+'); do
  grep -qF -- "**$option**" "$guide" || { echo "the guide lacks the option $option"; missing=1; }
done
for command in $(echo help | "$fiq" --shell "$(dirname "$guide")/../examples/plant.xml" |
                 sed -n 's/^  \([a-z-]*\).*/\1/p'); do
  grep -qF -- "**$command**" "$guide" || { echo "the guide lacks the command $command"; missing=1; }
done
if [[ -n $manual ]]; then
  if [[ ! -f $manual ]]; then
    echo "the manual page $manual was not built"
    missing=1
  elif [[ $manual -ot $guide ]]; then
    echo "the manual page is older than the guide"
    missing=1
  else
    for option in --stop-on-error --xml --var; do
      grep -qF -- "\\fB$option\\fP" "$manual" ||
        { echo "the manual page lacks $option"; missing=1; }
    done
  fi
fi
((missing == 0)) && echo "passed"
exit "$missing"
