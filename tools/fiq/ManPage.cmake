# Makes the manual page fiq.1 from docs/fiq.md: the markdown's title line gives way to the
# page's title block, and go-md2man converts the rest.
#   cmake -DCONVERTER=go-md2man -DSOURCE=docs/fiq.md -DOUTPUT=fiq.1 -DVERSION=x.y -P ManPage.cmake
file(READ ${SOURCE} text)
string(REGEX REPLACE "^# [^\n]*\n" "" text "${text}")
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
set(staged ${output_dir}/fiq.1.md)
file(WRITE ${staged} "% FIQ 1 \"\" \"fiq ${VERSION}\" \"User Commands\"\n${text}")
execute_process(COMMAND ${CONVERTER} -in ${staged} -out ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "go-md2man could not convert ${SOURCE}")
endif()
