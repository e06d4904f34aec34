# Bytes that are not UTF-8 become \u00XX escapes, so the output stays valid JSON.
set(ARGS --json latin1.xml "*")
set(EXIT_CODE 0)
