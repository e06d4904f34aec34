# Mode 1 lists every attribute; --all dumps every match.
set(ARGS --dump --all --mode 1 plant.xml "Units.Pump")
set(EXIT_CODE 0)
