# A scripted shell session: ".." and "." in paths, rename's two words, and a terminal's key
# escape shown readably.
set(ARGS --shell plant.xml)
set(INPUT navigation-up.fiq)
set(EXIT_CODE 1)
