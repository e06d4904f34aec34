# restart before any background run: there is nothing to run again, and the shell says so.
set(ARGS --shell plant.xml)
set(INPUT restart.fiq)
set(EXIT_CODE 1)
