# --all gives every node the whole path selects (every candidate of every step, in document
# order), as paths that can be pasted back; a final argument prints the attribute instead.
set(ARGS --all plant.xml "Units.*(type)" Units.Pump "Streams.*" "Streams.*.Flow(uom)" "Units.Pump#0"
    "Units.*[Temperature]")
set(EXIT_CODE 0)
