# The shell starts at the root; paths on its command line are refused.
set(ARGS --shell plant.xml Units)
set(EXIT_CODE 2)
