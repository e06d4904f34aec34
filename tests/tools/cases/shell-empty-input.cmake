# An empty input ends the shell at once, successfully.
set(ARGS --shell plant.xml)
set(EXIT_CODE 0)
