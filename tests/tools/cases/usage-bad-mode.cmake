# Listing modes are 0 to 3.
set(ARGS --dump --mode 7 plant.xml)
set(EXIT_CODE 2)
