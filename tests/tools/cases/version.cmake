# --version prints the version (masked, so that a new version does not break the test).
set(ARGS --version)
set(EXIT_CODE 0)
set(MASKS "fiq [0-9]+\\.[0-9]+\\.[0-9]+" "fiq VERSION")
