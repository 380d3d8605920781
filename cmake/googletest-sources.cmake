# find_package(GTest) answered with Debian's googletest sources, built with
# this build's compiler and flags as static libraries (GTest::gtest,
# GTest::gtest_main, GTest::gmock). No network is involved. Included right
# after this project's project() (CMAKE_PROJECT_KestHardwareTestUtils_INCLUDE)
# by the presets whose programs cannot use the host's GoogleTest libraries:
# `windows`, whose programs are Windows programs, and `libcxx`, whose
# programs use libc++ while Debian builds GoogleTest against libstdc++.
set(KEST_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
if(NOT EXISTS ${KEST_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${KEST_GOOGLETEST_SOURCE_DIR} (Debian package googletest)")
endif()

set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)

include(FetchContent)
FetchContent_Declare(GTest SOURCE_DIR ${KEST_GOOGLETEST_SOURCE_DIR} OVERRIDE_FIND_PACKAGE)
