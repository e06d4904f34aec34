# A path that selects nothing, or lacks the attribute it asks for, gives exit code 1.
set(ARGS plant.xml Units.Nothing "Units.Reactor(colour)" "Units.Pump#5" Units.Feed)
set(EXIT_CODE 1)
