# A model document that does not exist is an input error: exit code 2.
set(ARGS no-such-model.xml Units)
set(EXIT_CODE 2)
