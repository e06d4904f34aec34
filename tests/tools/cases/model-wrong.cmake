# A document that is not a model document is refused, exit code 2.
set(ARGS --shell not-a-model.xml)
set(EXIT_CODE 2)
