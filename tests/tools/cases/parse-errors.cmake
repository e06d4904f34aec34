# A path that does not parse prints the parser's message and gives exit code 1; the other
# paths are still evaluated. Text the grammar would ignore after the end of a path is an error.
# (CMake lists cannot hold an unbalanced "]", and one "[" only as their last element: the shell
# sessions try those.)
set(ARGS plant.xml Units.Reactor "a(" "a(b" "a&" "a#" "a[b=]" "Units(type).Reactor" "Units.Feed"
    "a[b")
set(EXIT_CODE 1)
