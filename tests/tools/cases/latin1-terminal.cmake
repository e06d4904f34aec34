# A document in ISO-8859-1 on a UTF-8 terminal: names print in UTF-8, a name typed in UTF-8
# finds its node, and --xml declares what it writes.
set(ARGS --all latin1.xml "*" "café" "café(value)")
set(LOCALE C.UTF-8)
set(EXIT_CODE 0)
