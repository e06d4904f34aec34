# A synchronous solve or integrate whose run reports an error fails, and so does the script.
set(ARGS --shell failing.xml)
set(INPUT failing-solve.fiq)
set(EXIT_CODE 1)
