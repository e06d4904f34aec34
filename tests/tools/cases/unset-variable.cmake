# A path that names a variable nobody set is refused with the variable's name, not read as an
# empty step that quietly matches; the other paths are still evaluated.
set(ARGS plant.xml "%MISSING.*" "Units.*[Temperature>%T]" "Units.Pump")
set(EXIT_CODE 1)
