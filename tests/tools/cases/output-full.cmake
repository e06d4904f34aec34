# Standard output that cannot be written (a full disk): the results are lost, so fiq says so
# and fails rather than reporting success.
set(ARGS --all plant.xml "Units.*")
set(OUTPUT /dev/full)
set(EXIT_CODE 2)
