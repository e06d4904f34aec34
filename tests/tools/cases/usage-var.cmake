# --var needs NAME=VALUE.
set(ARGS --var novalue plant.xml Units)
set(EXIT_CODE 2)
