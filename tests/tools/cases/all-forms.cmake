# The notation's questions in one line each: temperatures above 350 K anywhere, every port of
# every unit, the pump by its key, units with any port on S3, the parent step; --paths alone
# prints the first match as a pasteable path. Refused paths report why and give exit code 1.
set(ARGS --all plant.xml "**.Temperature[>350]" "Units.*.*[(type)=Port]" "Units.Pump#(P-102)"
    "Units.*[?*=S3]" "Units.Pump.Head.^" "Units.Pump#x" "%MISSING.*" "Units.Reactor(type)extra"
    "Units.Nothing")
set(EXIT_CODE 1)
