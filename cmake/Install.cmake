# Install rules: the four shared libraries, their headers, kest-mhs, a CMake
# package (find_package(KestHardwareTestUtils CONFIG)) and a pkg-config file,
# all under the GNU install directories. Built against the toolset's own
# targets (KEST_STANDIN_SERVICES OFF), only this library's parts: the toolset
# installs itself.
include(CMakePackageConfigHelpers)

set(KEST_PACKAGE_NAME KestHardwareTestUtils)
set(KEST_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${KEST_PACKAGE_NAME})

# Installed programs and libraries find the libraries beside them wherever
# the tree is installed or moved to: $ORIGIN/../lib for programs, $ORIGIN for
# the libraries' own dependencies.
if(NOT APPLE AND NOT WIN32)
  file(RELATIVE_PATH kest_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
  set(kest_program_rpath "$ORIGIN")
  if(kest_bin_to_lib)
    string(APPEND kest_program_rpath "/${kest_bin_to_lib}")
  endif()
  set_target_properties(KestHardwareTestUtils PROPERTIES INSTALL_RPATH "$ORIGIN")
  if(KEST_STANDIN_SERVICES)
    set_target_properties(KestPort KestBase KestHardware PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
  if(TARGET kest-mhs)
    set_target_properties(kest-mhs PROPERTIES INSTALL_RPATH "${kest_program_rpath}")
  endif()
endif()

# One export set per namespace, so that each stand-in keeps the name its own
# package would give it (KestPort::KestPort, ...). The sets refer to each
# other; the config file includes them in dependency order. Without the
# stand-ins the library's set refers to the toolset's own exports, and the
# generated file fails find_package when those targets are missing.
function(kest_install_export set)
  install(TARGETS ${ARGN} EXPORT ${set}Targets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${set}Targets
    NAMESPACE ${set}::
    FILE ${set}Targets.cmake
    DESTINATION ${KEST_CMAKE_PACKAGE_DIR})
endfunction()

set(KEST_EXPORT_SETS)
set(kest_header_dirs ${PROJECT_SOURCE_DIR}/include/KestHardwareTestUtils)
if(KEST_STANDIN_SERVICES)
  foreach(target IN ITEMS KestPort KestBase KestHardware)
    kest_install_export(${target} ${target})
    list(APPEND KEST_EXPORT_SETS ${target})
    get_target_property(service_dir ${target} SOURCE_DIR)
    list(APPEND kest_header_dirs ${service_dir}/include/${target})
  endforeach()
endif()
# The tool in the library's set: KestHardwareTestUtils::kest-mhs.
set(kest_library_targets KestHardwareTestUtils)
if(TARGET kest-mhs)
  list(APPEND kest_library_targets kest-mhs)
endif()
kest_install_export(KestHardwareTestUtils ${kest_library_targets})
list(APPEND KEST_EXPORT_SETS KestHardwareTestUtils)

install(DIRECTORY ${kest_header_dirs}
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/include/KestHardwareTestUtils/Version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/KestHardwareTestUtils)

if(TARGET kest-mhs)
  # Written by hand and committed, so the page is the same whatever the
  # building machine has installed.
  install(FILES ${PROJECT_SOURCE_DIR}/tools/kest-mhs.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/KestHardwareTestUtilsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/${KEST_PACKAGE_NAME}Config.cmake
  INSTALL_DESTINATION ${KEST_CMAKE_PACKAGE_DIR})
# The package promises what the shared libraries' SOVERSION promises: any
# version of the same major (and, before 1.0, of the same minor).
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/${KEST_PACKAGE_NAME}ConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY ${KEST_PACKAGE_COMPATIBILITY})
install(FILES
    ${PROJECT_BINARY_DIR}/${KEST_PACKAGE_NAME}Config.cmake
    ${PROJECT_BINARY_DIR}/${KEST_PACKAGE_NAME}ConfigVersion.cmake
  DESTINATION ${KEST_CMAKE_PACKAGE_DIR})

# pkg-config: the prefix is found from the .pc file's own folder, so the
# tree can be installed with --prefix or DESTDIR, or moved, and still work.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(KEST_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(KEST_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH kest_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" kest_pc_to_prefix "${kest_pc_to_prefix}")
  set(KEST_PC_PREFIX "\${pcfiledir}/${kest_pc_to_prefix}")
  set(KEST_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(KEST_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(KEST_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/kesthardwaretestutils.pc.in
  ${PROJECT_BINARY_DIR}/kesthardwaretestutils.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kesthardwaretestutils.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
