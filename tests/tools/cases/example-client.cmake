# The example client walks the example plant and holds a reference through model changes.
set(ARGS plant.xml)
set(EXIT_CODE 0)
