# --all goes on among the siblings of the last step's first match; earlier steps take their
# first match only, so Streams.*.Flow gives one result.
set(ARGS --all plant.xml "Units.*(type)" Units.Pump "Streams.*" "Streams.*.Flow(uom)" "Units.Pump#0"
    "Units.*[Temperature]")
set(EXIT_CODE 0)
