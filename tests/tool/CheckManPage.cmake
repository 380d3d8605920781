# cmake -DGROFF=<groff> -DPAGE=<page> -P CheckManPage.cmake
# Lays the page out as man would and fails on any warning: a misspelt
# request or macro, a font that does not exist, a line that will not fit.
execute_process(COMMAND ${GROFF} -man -ww -z -Tutf8 ${PAGE}
                RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} (status ${status}):\n${warnings}")
endif()
