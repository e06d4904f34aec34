# Input nobody types on purpose (control bytes, a long line, deep brackets, CRLF line
# ends, a last line without a line end) fails cleanly; the lines after quit are not read.
set(ARGS --shell plant.xml)
set(INPUT odd.fiq)
set(EXIT_CODE 1)
