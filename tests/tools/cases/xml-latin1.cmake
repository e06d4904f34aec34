# --xml of a document in ISO-8859-1 in the C locale: its bytes, declared as ISO-8859-1.
set(ARGS --xml latin1.xml)
set(EXIT_CODE 0)
