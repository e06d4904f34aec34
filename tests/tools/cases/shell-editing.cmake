# A scripted shell session: model changes through the host, and references reacting.
set(ARGS --shell plant.xml)
set(INPUT editing.fiq)
set(EXIT_CODE 1)
