# Quotes, backslashes and control characters are escaped; UTF-8 passes through.
set(ARGS --json --all odd.xml "*")
set(EXIT_CODE 0)
