# A scripted session with a background run that notifies a reference on the solver's thread;
# run under the thread sanitizer in CI (label threads). The reference's change notices come
# at times of their own, so they are taken out before comparing; the refusals while the run goes
# on are counted as one.
set(ARGS --shell ticking.xml)
set(INPUT threads.fiq)
set(EXIT_CODE 1)
set(LABELS threads)
set(MASKS "ref r: changed\n" ""
          "(error: a background run is going on [^\n]*\n)+"
          "error: a background run is going on (repeated)\n")
