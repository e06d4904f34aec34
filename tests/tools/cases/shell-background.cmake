# A scripted shell session: pausing, resuming and stopping a background run. How many
# steps a run has done when it is paused or stopped depends on timing, so it is masked.
set(ARGS --shell slow.xml)
set(INPUT background.fiq)
set(EXIT_CODE 1)
set(MASKS "step [0-9]+" "step N")
set(LABELS threads)
