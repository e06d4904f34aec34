# --xml: every match under one root element, with names, keys and attributes; a path with an
# argument names it and its value.
set(ARGS --xml --all plant.xml Units.Pump "Streams.S1.Flow(uom)" "Units.Reactor")
set(EXIT_CODE 0)
