# JSON lines with path, name, key and attributes; a path argument adds argument and value
# (null, with exit code 1 and a message, when the node lacks the attribute).
set(ARGS --json plant.xml "Units.Pump#1" "Streams.S1.Flow(uom)" "Units.Reactor.Conversion(uom)")
set(EXIT_CODE 1)
