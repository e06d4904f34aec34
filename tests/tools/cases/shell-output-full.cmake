# The shell's output cannot be written either: the session fails at its end.
set(ARGS --shell plant.xml)
set(INPUT navigation.fiq)
set(OUTPUT /dev/full)
set(EXIT_CODE 2)
