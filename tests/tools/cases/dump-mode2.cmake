# Mode 2 lists only the named attributes (and the id, which is always written).
set(ARGS --dump --mode 2 --names uom,type plant.xml Streams.S2 Units.Feed)
set(EXIT_CODE 0)
