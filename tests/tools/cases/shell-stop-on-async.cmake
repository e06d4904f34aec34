# --stop-on-error also stops at a background run that ended failed.
set(ARGS --stop-on-error --shell failing.xml)
set(INPUT stop-on-async.fiq)
set(EXIT_CODE 1)
