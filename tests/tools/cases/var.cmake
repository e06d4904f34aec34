# --var sets path variables at the root, as the shell's let does; repeatable.
set(ARGS --var unit=Reactor --var "uom=kg/s" --all plant.xml
         "Units.%unit(type)" "Streams.*[Flow(uom)=\"%uom\"]")
set(EXIT_CODE 0)
