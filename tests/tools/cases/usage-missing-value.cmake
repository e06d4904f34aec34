# An option that needs a value and gets none.
set(ARGS --dump plant.xml --names)
set(EXIT_CODE 2)
