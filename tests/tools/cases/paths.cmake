# Each path prints the path of the node it selects, or the attribute its argument names.
set(ARGS plant.xml
    Units.Reactor "Units.Pump#1" "Units.*[(type)=Flash]" "Units.Reactor.S3.Flow(value)"
    "Streams.*[Flow(uom)=t/h]" "Streams.S5.Composition.Component#1(value)"
    "Streams.*[Temperature=320]&[Pressure(uom)=bar]" "Units.*&![Head]" "Units.Pump(id)")
set(EXIT_CODE 0)
