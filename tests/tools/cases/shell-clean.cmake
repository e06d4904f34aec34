# A script in which nothing fails, a background run included, exits with 0.
set(ARGS --shell plant.xml)
set(INPUT clean.fiq)
set(EXIT_CODE 0)
