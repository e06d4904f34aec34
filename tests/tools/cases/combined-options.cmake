# Short options run together as getopt takes them: -aj is --all --json.
set(ARGS -aj plant.xml Units.Pump)
set(EXIT_CODE 0)
