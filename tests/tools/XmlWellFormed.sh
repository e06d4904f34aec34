#!/usr/bin/env bash
# fiq --xml gives documents that an XML tool reads: xmllint finds them well-formed and answers
# XPath queries on them, for a UTF-8 document and for one in ISO-8859-1 in either locale.
# Exits 77 (skipped) without xmllint.
#
# XmlWellFormed.sh FIQ DATA_DIR EXAMPLES_DIR
set -uo pipefail
fiq=$1 data=$2 examples=$3
command -v xmllint >/dev/null || { echo "xmllint not found: skipped"; exit 77; }

failures=0
check() {  # check DESCRIPTION EXPECTED ACTUAL
  if [[ $2 != "$3" ]]; then
    echo "FAIL: $1: '$3', expected '$2'"
    failures=$((failures + 1))
  fi
}

out=$(LC_ALL=C "$fiq" --xml --all "$examples/plant.xml" 'Units.*' 'Streams.S1.Flow(uom)')
xmllint --noout - <<< "$out" || { echo "FAIL: plant.xml matches are not well-formed"; exit 1; }
check "the second pump's driver" "Steam turbine" \
  "$(xmllint --xpath 'string(//Node[@name="Pump"][Key/@value="P-102"]/@driver)' - <<< "$out")"
check "the number of matches" "7" "$(xmllint --xpath 'count(/Matches/Match)' - <<< "$out")"
check "the argument's value" "kg/s" \
  "$(xmllint --xpath 'string(//Match[@argument="uom"]/@value)' - <<< "$out")"

for locale in C C.UTF-8; do
  out=$(LC_ALL=$locale "$fiq" --xml "$data/latin1.xml")
  xmllint --noout - <<< "$out" || { echo "FAIL: latin1.xml in $locale is not well-formed"; exit 1; }
  # xmllint answers in UTF-8 whatever the document's encoding.
  check "the Latin-1 name in $locale" "café" \
    "$(xmllint --xpath 'string(/Matches/Match/Node/Node/@name)' - <<< "$out")"
done
((failures == 0)) && echo "passed"
exit $((failures > 0))
