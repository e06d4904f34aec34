# After -- every argument is a model or a path, even one that starts with a dash.
set(ARGS -- plant.xml "-x")
set(EXIT_CODE 1)
