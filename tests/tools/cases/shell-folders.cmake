# Folders given where the shell reads or writes a file.
set(ARGS --shell plant.xml)
set(INPUT folders.fiq)
set(EXIT_CODE 1)
