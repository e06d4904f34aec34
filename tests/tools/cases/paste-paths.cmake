# --paths prints the first match as a path relative to the top node that can be pasted back.
set(ARGS --paths plant.xml "Units.Pump#1" "Streams.S5.Composition.Component#1" "Units.Reactor.S3")
set(EXIT_CODE 0)
