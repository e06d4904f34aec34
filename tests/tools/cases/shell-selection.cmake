# A scripted shell session: the selection, its backup, restore and selection documents.
set(ARGS --shell plant.xml)
set(INPUT selection.fiq)
set(EXIT_CODE 1)
