# One step of the package test, chosen by MODE:
#   install     install the build tree into PREFIX (afresh)
#   cmake       build the consumer project with find_package and run it
#   pkg-config  compile the consumer with the flags pkg-config gives, run it
#   tool        run the installed kest-mhs on the examples, with no library
#               search path set, so that only its RPATH can find the libraries
# Compiler and flags are those of the build tree, so that a sanitizer build
# is consumed by a sanitizer build.
cmake_minimum_required(VERSION 3.16)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(JOIN " " shown ${ARGN})
  message(STATUS "$ ${shown}\n${out}${err}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(libdir ${PREFIX}/${LIBDIR})

if(MODE STREQUAL "install")
  file(REMOVE_RECURSE ${PREFIX})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --config ${CONFIG})
  foreach(file IN ITEMS include/KestHardwareTestUtils/MhsTestUtil.h include/KestHardwareTestUtils/MhsInclusion.h
                        include/KestPort/Port.h include/KestBase/Base.h include/KestHardware/Hardware.h
                        ${LIBDIR}/cmake/KestHardwareTestUtils/KestHardwareTestUtilsConfig.cmake
                        ${LIBDIR}/cmake/KestHardwareTestUtils/KestHardwareTestUtilsConfigVersion.cmake
                        ${LIBDIR}/pkgconfig/kesthardwaretestutils.pc)
    if(NOT EXISTS ${PREFIX}/${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()

elseif(MODE STREQUAL "cmake")
  file(REMOVE_RECURSE ${WORK})
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR}
      -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX}
      "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
      -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DKEST_EXPECT_TOOL=${EXPECT_TOOL})
  # Found in the tree just installed, not somewhere else on the machine.
  file(STRINGS ${WORK}/CMakeCache.txt found REGEX "^KestHardwareTestUtils_DIR:")
  string(REGEX REPLACE "^[^=]*=" "" found "${found}")
  file(REAL_PATH "${found}" found)
  file(REAL_PATH "${libdir}/cmake/KestHardwareTestUtils" wanted)
  if(NOT found STREQUAL wanted)
    message(FATAL_ERROR "the package was found in ${found}, not in ${wanted}")
  endif()
  run(${CMAKE_COMMAND} --build ${WORK})
  run(${WORK}/consumer)

elseif(MODE STREQUAL "pkg-config")
  find_program(PKG_CONFIG NAMES pkg-config pkgconf)
  if(NOT PKG_CONFIG)
    message("pkg-config not found: skipped")
    return()
  endif()
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
  unset(ENV{PKG_CONFIG_LIBDIR})
  run(${PKG_CONFIG} --modversion kesthardwaretestutils)
  string(STRIP "${run_output}" version)
  if(NOT version STREQUAL VERSION)
    message(FATAL_ERROR "pkg-config gives version '${version}', not '${VERSION}'")
  endif()
  run(${PKG_CONFIG} --cflags --libs kesthardwaretestutils)
  separate_arguments(pkg_flags UNIX_COMMAND "${run_output}")
  run(${PKG_CONFIG} --variable=libdir kesthardwaretestutils)
  string(STRIP "${run_output}" pkg_libdir)
  separate_arguments(extra_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
  run(${CXX} -std=c++17 -Wall -Wextra -Wpedantic -Werror ${extra_flags} ${SOURCE}/main.cpp -o ${WORK}/consumer
      ${pkg_flags} -Wl,-rpath,${pkg_libdir})
  run(${WORK}/consumer)

elseif(MODE STREQUAL "tool")
  set(tool ${PREFIX}/${BINDIR}/kest-mhs)
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${tool} --version)
  if(NOT run_output MATCHES "^kest-mhs \\(KestHardwareTestUtils\\) ${VERSION}\n$")
    message(FATAL_ERROR "unexpected --version output: ${run_output}")
  endif()
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${tool} check ${EXAMPLES}/system.mhs ${EXAMPLES}/subset.mhs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
                          ${tool} check ${EXAMPLES}/system.mhs ${EXAMPLES}/not-subset.mhs
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "check against not-subset.mhs gave ${status}, not 1")
  endif()

else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
