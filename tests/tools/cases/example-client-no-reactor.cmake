# A model without the reactor the example holds a reference on: it says so and fails.
set(ARGS odd.xml)
set(EXIT_CODE 1)
