# A scripted shell session: moving, listing, finding, dumping, attributes and variables,
# then mistakes, which print errors and make the exit code 1.
set(ARGS --shell plant.xml)
set(INPUT navigation.fiq)
set(EXIT_CODE 1)
