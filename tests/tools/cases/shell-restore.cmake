# A scripted shell session: same-named nodes come back from a backup; other documents are refused.
set(ARGS --shell trays.xml)
set(INPUT restore.fiq)
set(EXIT_CODE 1)
