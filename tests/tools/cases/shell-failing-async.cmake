# A script whose background run ends failed exits with 1, though each command succeeded.
set(ARGS --shell failing.xml)
set(INPUT failing-async.fiq)
set(EXIT_CODE 1)
