# cmake -DPYTHON=... -DSOURCE=... -DBUILD=... -DPREFIX=... -DVERSION=... -DTOOL=...
#       -DCTEST=... -P RunReadmeTest.cmake
# Installs the build afresh into PREFIX, for the README's find_package
# snippet and the install paths it names, then runs check_readme.py.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE status
                OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX} failed (${status})")
endif()
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_readme.py --source ${SOURCE} --build ${BUILD}
                        --prefix ${PREFIX} --version ${VERSION} --cmake ${CMAKE_COMMAND} --ctest ${CTEST}
                        --tool ${TOOL}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the README does not hold what it promises (${status})")
endif()
