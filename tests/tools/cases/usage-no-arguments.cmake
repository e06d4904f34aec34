# Without a model document fiq explains its usage: exit code 2.
set(ARGS)
set(EXIT_CODE 2)
