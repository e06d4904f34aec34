# The shell on a document in ISO-8859-1 with a UTF-8 terminal.
set(ARGS --shell latin1.xml)
set(INPUT latin1.fiq)
set(LOCALE C.UTF-8)
set(EXIT_CODE 1)
