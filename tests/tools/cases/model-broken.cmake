# A malformed model document gives the reader's message with its line, exit code 2.
set(ARGS broken.xml A)
set(EXIT_CODE 2)
