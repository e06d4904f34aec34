# Runs fiq (or the example client) for one case and compares what it printed and its exit code
# with the expected ones.
#
# The case file cases/<CASE>.cmake sets:
#   ARGS       the program's arguments (model files are copied into the work folder first, so they are
#              named by their file names: plant.xml, or any file of data/)
#   EXIT_CODE  the expected exit code
#   INPUT      optional: a file of data/ fed to standard input (else an empty input)
#   OUTPUT     optional: a file that standard output is written to instead of being compared
#              (such as /dev/full, to see a failing write reported); expected/<CASE>.out is empty
#   LOCALE     optional: the locale the program runs in (LC_ALL; C when not given, so that
#              the terminal's encoding is plain ASCII and names print as the document's bytes)
#   MASKS      optional: pairs of regular expression and replacement applied to both outputs
#              before comparing, for text that depends on timing
# expected/<CASE>.out and expected/<CASE>.err hold the expected standard output and error.
# With the environment variable FIQ_UPDATE_EXPECTED=1 the expected files are rewritten from
# the actual output instead (review the difference before committing it).
cmake_minimum_required(VERSION 3.25)

include(${TESTS_DIR}/cases/${CASE}.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${EXAMPLES_DIR}/plant.xml DESTINATION ${WORK_DIR})
file(GLOB data_files ${TESTS_DIR}/data/*)
if(data_files)
  file(COPY ${data_files} DESTINATION ${WORK_DIR})
endif()

if(DEFINED INPUT)
  set(input_file ${WORK_DIR}/${INPUT})
else()
  set(input_file /dev/null)
endif()

if(DEFINED OUTPUT)
  set(output_option OUTPUT_FILE ${OUTPUT})
else()
  set(output_option OUTPUT_VARIABLE actual_out)
endif()
set(actual_out "")
if(NOT DEFINED LOCALE)
  set(LOCALE C)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${LOCALE} ${PROGRAM} ${ARGS}
                WORKING_DIRECTORY ${WORK_DIR}
                INPUT_FILE ${input_file}
                ${output_option}
                ERROR_VARIABLE actual_err
                RESULT_VARIABLE actual_code
                TIMEOUT 60)

set(masks "${MASKS}")  # quoted: an empty replacement stays an element
list(LENGTH masks mask_count)
while(mask_count GREATER 1)
  list(POP_FRONT masks pattern replacement)
  string(REGEX REPLACE "${pattern}" "${replacement}" actual_out "${actual_out}")
  string(REGEX REPLACE "${pattern}" "${replacement}" actual_err "${actual_err}")
  list(LENGTH masks mask_count)
endwhile()

set(expected_out_file ${TESTS_DIR}/expected/${CASE}.out)
set(expected_err_file ${TESTS_DIR}/expected/${CASE}.err)
if("$ENV{FIQ_UPDATE_EXPECTED}" STREQUAL "1")
  file(WRITE ${expected_out_file} "${actual_out}")
  file(WRITE ${expected_err_file} "${actual_err}")
  message(STATUS "${CASE}: expected output rewritten (exit code ${actual_code})")
endif()

file(READ ${expected_out_file} expected_out)
file(READ ${expected_err_file} expected_err)
set(failures "")
if(NOT "${actual_code}" STREQUAL "${EXIT_CODE}")
  string(APPEND failures "exit code ${actual_code}, expected ${EXIT_CODE}\n")
endif()
if(NOT "${actual_out}" STREQUAL "${expected_out}")
  file(WRITE ${WORK_DIR}/actual.out "${actual_out}")
  string(APPEND failures "standard output differs from expected/${CASE}.out:\n"
                         "--- actual ---\n${actual_out}--- expected ---\n${expected_out}---\n")
endif()
if(NOT "${actual_err}" STREQUAL "${expected_err}")
  file(WRITE ${WORK_DIR}/actual.err "${actual_err}")
  string(APPEND failures "standard error differs from expected/${CASE}.err:\n"
                         "--- actual ---\n${actual_err}--- expected ---\n${expected_err}---\n")
endif()
if(failures)
  message(FATAL_ERROR "${CASE}: ${ARGS}\n${failures}")
endif()
