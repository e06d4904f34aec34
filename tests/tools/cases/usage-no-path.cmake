# A model alone gives nothing to do.
set(ARGS plant.xml)
set(EXIT_CODE 2)
