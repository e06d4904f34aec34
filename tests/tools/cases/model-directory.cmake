# A folder given as the model document: the reason is the system's, not a parse error.
set(ARGS . Units)
set(EXIT_CODE 2)
