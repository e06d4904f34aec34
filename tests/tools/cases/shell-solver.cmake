# A scripted shell session: the solver's check, runs, filters and background runs.
set(ARGS --shell plant.xml)
set(INPUT solver.fiq)
set(EXIT_CODE 1)
