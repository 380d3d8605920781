# Included right after project() in the cross build (CMAKE_PROJECT_INCLUDE,
# set by the `windows` preset). The host's GoogleTest libraries are of no use
# to a Windows program, so find_package(GTest) is answered with Debian's
# googletest sources, built with the cross compiler as static libraries
# (GTest::gtest, GTest::gtest_main, GTest::gmock). No network is involved.
if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

set(KEST_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
if(NOT EXISTS ${KEST_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${KEST_GOOGLETEST_SOURCE_DIR} (Debian package googletest)")
endif()

set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)

include(FetchContent)
FetchContent_Declare(GTest SOURCE_DIR ${KEST_GOOGLETEST_SOURCE_DIR} OVERRIDE_FIND_PACKAGE)
