# An unknown option is a usage error.
set(ARGS --colour plant.xml Units)
set(EXIT_CODE 2)
