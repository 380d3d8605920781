# One step of the package test, chosen by MODE:
#   install     install the build tree into PREFIX (afresh)
#   cmake       build the consumer project with find_package and run it, and
#               the tool by its imported target
#   pkg-config  compile the consumer with the flags pkg-config gives, run it
#   tool        run the installed kest-mhs on the examples, with no library
#               search path set, so that only its RPATH can find the libraries
#   parent      build the project in parent/ with the library inside it, the
#               way WAY names (subdirectory, fetchcontent, toolset), run its
#               programs and the tool, and try what that way must refuse
# Compiler and flags are those of the build tree, so that a sanitizer build
# is consumed by a sanitizer build.
cmake_minimum_required(VERSION 3.21)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(JOIN " " shown ${ARGN})
  message(STATUS "$ ${shown}\n${out}${err}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# Runs COMMAND, which must fail with a message that holds TEXT (compared with
# CMake's line wrapping undone).
function(run_refused text)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(JOIN " " shown ${ARGN})
  message(STATUS "$ ${shown}\n${out}${err}")
  string(REGEX REPLACE "[ \n]+" " " flat "${err}")
  if(status EQUAL 0)
    message(FATAL_ERROR "succeeded, but should have been refused: ${ARGN}")
  elseif(NOT flat MATCHES "${text}")
    message(FATAL_ERROR "refused, but without the message '${text}'")
  endif()
endfunction()

# The tool named on the first line of FILE (written by a consumer or parent
# project) runs and gives the version, with no library search path set.
function(check_tool_version file)
  file(STRINGS ${file} tool LIMIT_COUNT 1)
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${tool} --version)
  if(NOT run_output MATCHES "^kest-mhs \\(KestHardwareTestUtils\\) ${VERSION}\n$")
    message(FATAL_ERROR "unexpected --version output of ${tool}: ${run_output}")
  endif()
endfunction()

set(libdir ${PREFIX}/${LIBDIR})
set(build_tree_args -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${LINKER_FLAGS}")

if(MODE STREQUAL "install")
  file(REMOVE_RECURSE ${PREFIX})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --config ${CONFIG})
  foreach(file IN ITEMS include/KestHardwareTestUtils/MhsTestUtil.h include/KestHardwareTestUtils/MhsInclusion.h
                        include/KestHardwareTestUtils/Version.h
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
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} ${build_tree_args} -DCMAKE_BUILD_TYPE=${CONFIG}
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
  if(EXPECT_TOOL)
    # The imported target and KestHardwareTestUtils_TOOL both name the
    # installed program.
    file(STRINGS ${WORK}/tool-path.txt tools)
    foreach(tool IN LISTS tools)
      file(REAL_PATH "${tool}" tool)
      file(REAL_PATH "${PREFIX}/${BINDIR}/kest-mhs" installed)
      if(NOT tool STREQUAL installed)
        message(FATAL_ERROR "the package's tool is ${tool}, not the installed ${installed}")
      endif()
    endforeach()
    check_tool_version(${WORK}/tool-path.txt)
  endif()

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
  run(${CXX} -std=c++17 -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Werror ${extra_flags}
      -DKEST_PACKAGE_VERSION=\"${version}\" ${SOURCE}/main.cpp -o ${WORK}/consumer
      ${pkg_flags} -Wl,-rpath,${pkg_libdir})
  run(${WORK}/consumer)

elseif(MODE STREQUAL "tool")
  set(tool ${PREFIX}/${BINDIR}/kest-mhs)
  file(WRITE ${PREFIX}/tool-path.txt "${tool}")
  check_tool_version(${PREFIX}/tool-path.txt)
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${tool} check ${EXAMPLES}/system.mhs ${EXAMPLES}/subset.mhs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
                          ${tool} check ${EXAMPLES}/system.mhs ${EXAMPLES}/not-subset.mhs
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "check against not-subset.mhs gave ${status}, not 1")
  endif()

elseif(MODE STREQUAL "parent")
  file(REMOVE_RECURSE ${WORK})
  set(parent_args -S ${PARENT} ${build_tree_args} -DKEST_WAY=${WAY} -DKEST_SOURCE=${KEST_SOURCE}
      -DKEST_EXPECT_VERSION=${VERSION})
  if(WAY STREQUAL "subdirectory")
    # The standard given on the command line, over the library's own 17.
    list(APPEND parent_args -DCMAKE_CXX_STANDARD=20 -DKEST_EXPECT_STANDARD=20)
  elseif(WAY STREQUAL "fetchcontent")
    find_program(GIT NAMES git)
    if(NOT GIT)
      message("git not found: FetchContent test skipped")
      return()
    endif()
    execute_process(COMMAND ${GIT} -C ${KEST_SOURCE} rev-parse --is-inside-work-tree
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
      message("${KEST_SOURCE} is not a git work tree: FetchContent test skipped")
      return()
    endif()
    # A clone of the source tree as it stands: what is not committed yet is
    # committed in the clone, so the test sees the files the build sees.
    set(repository ${WORK}/repository)
    run(${GIT} clone --quiet --no-hardlinks ${KEST_SOURCE} ${repository})
    execute_process(COMMAND ${GIT} -C ${KEST_SOURCE} diff --binary HEAD
                    OUTPUT_FILE ${WORK}/uncommitted.diff RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "git diff failed in ${KEST_SOURCE}")
    endif()
    file(SIZE ${WORK}/uncommitted.diff diff_size)
    if(diff_size GREATER 0)
      run(${GIT} -C ${repository} apply --index ${WORK}/uncommitted.diff)
    endif()
    run(${GIT} -C ${KEST_SOURCE} -c core.quotePath=false ls-files --others --exclude-standard)
    string(REGEX REPLACE "\n$" "" untracked "${run_output}")
    string(REPLACE "\n" ";" untracked "${untracked}")
    foreach(file IN LISTS untracked)
      get_filename_component(folder ${repository}/${file} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(COPY_FILE ${KEST_SOURCE}/${file} ${repository}/${file})
    endforeach()
    run(${GIT} -C ${repository} add -A)
    execute_process(COMMAND ${GIT} -C ${repository} diff --cached --quiet RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      run(${GIT} -C ${repository} -c user.name=kest-package-test -c user.email=kest@localhost
          commit --quiet --no-verify -m "Not committed yet in ${KEST_SOURCE}")
    endif()
    run(${GIT} -C ${repository} rev-parse HEAD)
    string(STRIP "${run_output}" head)
    list(APPEND parent_args -DKEST_GIT=${repository} -DKEST_GIT_TAG=${head} -DKEST_EXPECT_STANDARD=17)
  elseif(WAY STREQUAL "toolset")
    list(APPEND parent_args -DKEST_EXPECT_STANDARD=17)
  else()
    message(FATAL_ERROR "unknown WAY '${WAY}'")
  endif()

  run(${CMAKE_COMMAND} ${parent_args} -B ${WORK}/build)
  run(${CMAKE_COMMAND} --build ${WORK}/build)
  run(${WORK}/build/consumer)
  run(${WORK}/build/parent_asserts)
  check_tool_version(${WORK}/build/tool-path.txt)

  # What the parent may not ask for: refused at configure time, saying why.
  if(WAY STREQUAL "subdirectory")
    run_refused("needs C\\+\\+17 or later; CMAKE_CXX_STANDARD is 14"
      ${CMAKE_COMMAND} ${parent_args} -B ${WORK}/standard-14 -DCMAKE_CXX_STANDARD=14)
    run_refused("KEST_STANDIN_SERVICES is OFF, .* but this build defines no target KestPort, KestBase, KestHardware"
      ${CMAKE_COMMAND} ${parent_args} -B ${WORK}/toolset-missing -DKEST_STANDIN_SERVICES=OFF)
  elseif(WAY STREQUAL "toolset")
    # Built against the parent's libraries: no stand-in was built.
    file(GLOB_RECURSE standins ${WORK}/build/*/libKestPort.* ${WORK}/build/*/libKestBase.*
                               ${WORK}/build/*/libKestHardware.*)
    if(standins)
      message(FATAL_ERROR "the stand-ins were built beside the parent's toolset: ${standins}")
    endif()
    run_refused("KEST_STANDIN_SERVICES is ON, but this build already defines KestPort, KestBase, KestHardware"
      ${CMAKE_COMMAND} ${parent_args} -B ${WORK}/standins-forced -DKEST_STANDIN_SERVICES=ON)
  endif()

else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
