# Mode 3 lists every attribute except the named ones.
set(ARGS --dump --mode=3 --names=value,spec_value plant.xml Units.Reactor)
set(EXIT_CODE 0)
