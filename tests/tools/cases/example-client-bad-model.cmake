# The example client reports a model it cannot load.
set(ARGS broken.xml)
set(EXIT_CODE 2)
