# --xml of a document in ISO-8859-1 on a UTF-8 terminal: UTF-8, declared so.
set(ARGS --xml latin1.xml)
set(LOCALE C.UTF-8)
set(EXIT_CODE 0)
