# --stop-on-error (-e) ends a script at its first failure, as a shell's set -e does.
set(ARGS -e --shell plant.xml)
set(INPUT stop-on-error.fiq)
set(EXIT_CODE 1)
