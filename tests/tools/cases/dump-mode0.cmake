# The whole model in the default listing mode: reserved attributes, values only on leaves.
set(ARGS --dump plant.xml)
set(EXIT_CODE 0)
