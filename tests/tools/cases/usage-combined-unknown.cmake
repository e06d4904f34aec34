# An unknown letter among run-together short options is named.
set(ARGS -az plant.xml Units)
set(EXIT_CODE 2)
