# --help prints the usage on standard output and succeeds.
set(ARGS --help)
set(EXIT_CODE 0)
