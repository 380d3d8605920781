# Fails when libKestHardwareTestUtils exports anything but its interface, or
# lacks a part of it.
#
#   cmake -DLIBRARY=<file> -DFORMAT=ELF|PE -DTOOL=<nm or objdump> -DCXXFILT=<c++filt> [-DSIZE_T=<type>]
#         -P CheckExports.cmake
#
# SIZE_T is the type std::size_t stands for, as the demangler spells it
# ("unsigned long" when not given; "unsigned int" on 32-bit targets).
#
# ELF: the dynamic symbols the library defines (nm -D --defined-only).
# PE:  the names of the DLL's export table (objdump -p).
# Names are compared demangled, the constructor and destructor variants
# folding into one, and with the standard library's inline namespaces taken
# out, so that one spelling serves libstdc++ and libc++ alike.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SIZE_T)
  set(SIZE_T "unsigned long")
endif()

# The interface, spelled as the demangler spells it: every member of the
# two classes of static operations, and the two copy assignments that the
# hardware model leaves to this library.
set(allowed
  "KestHardwareTestUtils::MhsTestUtil::PopulateMhsFromString(Port::StringBase<char>, KestHardware::Mhs*)"
  "KestHardwareTestUtils::MhsTestUtil::DoesMhsIncludeMhs(KestHardware::Mhs const*, KestHardware::Mhs const*)"
  "KestHardwareTestUtils::MhsTestUtil::DoesMhsIncludeStr(KestHardware::Mhs const*, Port::StringBase<char>)"
  "KestHardwareTestUtils::MhsTestUtil::ParseStringLines(std::vector<Port::StringBase<char>, std::allocator<Port::StringBase<char> > >&, KestHardware::Mhs*)"
  "KestHardwareTestUtils::MhsTestUtil::BreakStringIntoLines(Port::StringBase<char>, std::vector<Port::StringBase<char>, std::allocator<Port::StringBase<char> > >&)"
  "KestHardwareTestUtils::MhsTestUtil::CheckSubProperties(KestBase::Property const*, KestBase::Property const*)"
  "KestHardwareTestUtils::MhsTestUtil::CheckGlobalProperties(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardware::NodeKinds::NodeType)"
  "KestHardwareTestUtils::MhsTestUtil::CheckInstanceProperties(KestHardware::MhsInst const*, KestHardware::MhsInst const*, KestHardware::NodeKinds::NodeType)"
  "KestHardwareTestUtils::MhsTestUtil::MhsTestUtil()"
  "KestHardwareTestUtils::MhsTestUtil::MhsTestUtil(KestHardwareTestUtils::MhsTestUtil const&)"
  "KestHardwareTestUtils::MhsTestUtil::~MhsTestUtil()"
  "KestHardwareTestUtils::MhsTestUtil::operator=(KestHardwareTestUtils::MhsTestUtil const&)"
  "KestHardwareTestUtils::MhsInclusion::Includes(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::IncludesStr(KestHardware::Mhs const*, Port::StringBase<char>, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::Explain(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::Explain(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsPopulation const&, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::ExplainStr(KestHardware::Mhs const*, Port::StringBase<char>, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::Shortfalls(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::Shortfalls(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsPopulation const&, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::DescribeShortfall(KestHardwareTestUtils::MhsShortfall const&)"
  "KestHardwareTestUtils::MhsInclusion::DescribesNothing(KestHardware::Mhs const*)"
  "KestHardwareTestUtils::MhsInclusion::LaxPasses(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::Equals(KestHardware::Mhs const*, KestHardware::Mhs const*)"
  "KestHardwareTestUtils::MhsInclusion::Differences(KestHardware::Mhs const*, KestHardware::Mhs const*, ${SIZE_T})"
  "KestHardwareTestUtils::MhsInclusion::ExplainDifferences(KestHardware::Mhs const*, KestHardware::Mhs const*, ${SIZE_T})"
  "KestHardwareTestUtils::MhsInclusion::IncludesReport(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsPopulation const&, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::Excludes(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::Presences(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::ExplainPresences(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::ExcludesReport(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsPopulation const&, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::Equals(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::Differences(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::ExplainDifferences(KestHardware::Mhs const*, KestHardware::Mhs const*, KestHardwareTestUtils::MhsCheckOptions const&)"
  "KestHardwareTestUtils::MhsInclusion::CopyMhs(KestHardware::Mhs const*, KestHardware::Mhs*)"
  "KestHardwareTestUtils::MhsInclusion::PrintEntry(char const*, KestBase::Property const*)"
  "KestHardwareTestUtils::MhsInclusion::PrintMhs(KestHardware::Mhs const*)"
  "KestHardwareTestUtils::MhsInclusion::MhsInclusion()"
  "KestHardwareTestUtils::MhsPopulation::Populate(Port::StringBase<char>, KestHardware::Mhs*, KestHardwareTestUtils::MhsTextForm)"
  "KestHardwareTestUtils::MhsPopulation::ErrorCount() const"
  "KestHardwareTestUtils::MhsPopulation::Reports() const"
  "KestHardwareTestUtils::MhsPopulation::Warnings() const"
  "KestHardwareTestUtils::MhsPopulation::Form() const"
  "KestHardwareTestUtils::MhsPopulation::Text() const"
  "KestHardwareTestUtils::MhsPopulation::StatementCount() const"
  "KestHardwareTestUtils::MhsPopulation::Locate(int, KestHardwareTestUtils::MhsStatementPosition*) const"
  "KestHardwareTestUtils::MhsPopulation::StatementOf(KestBase::PsfComp const*) const"
  "KestHardwareTestUtils::MhsPopulation::PositionOf(int) const"
  "KestHardwareTestUtils::MhsPopulation::MhsPopulation()"
  "KestHardware::HwPortUtil::operator=(KestHardware::HwPortUtil const&)"
  "KestHardware::ParseMhs::operator=(KestHardware::ParseMhs const&)"
)

foreach(var LIBRARY FORMAT TOOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckExports.cmake needs -D${var}=...")
  endif()
endforeach()

if(FORMAT STREQUAL "ELF")
  execute_process(COMMAND ${TOOL} -D --defined-only ${LIBRARY}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}")
  endif()
  # "<address> <type> <name>"
  string(REGEX MATCHALL "[0-9a-fA-F]+ [A-Za-z] [^\n]+" lines "${listing}")
  set(mangled)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]+ [A-Za-z] " "" name "${line}")
    list(APPEND mangled "${name}")
  endforeach()
elseif(FORMAT STREQUAL "PE")
  execute_process(COMMAND ${TOOL} -p ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}")
  endif()
  string(FIND "${listing}" "[Ordinal/Name Pointer] Table" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no export table in ${LIBRARY}")
  endif()
  string(SUBSTRING "${listing}" ${at} -1 table)
  # "\t[   3] _ZN..." up to the first empty line
  string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" lines "${table}")
  set(mangled)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${line}")
    list(APPEND mangled "${name}")
  endforeach()
else()
  message(FATAL_ERROR "FORMAT must be ELF or PE, not ${FORMAT}")
endif()

if(NOT mangled)
  message(FATAL_ERROR "${LIBRARY} exports nothing at all")
endif()

# One demangler run for all names, given as arguments; one name a line out.
execute_process(COMMAND ${CXXFILT} ${mangled} OUTPUT_VARIABLE demangled RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CXXFILT} failed")
endif()
string(REGEX REPLACE "\n$" "" demangled "${demangled}")
# Keep list separators and brackets in the names from splitting the list.
string(REPLACE ";" "\\;" demangled "${demangled}")
string(REPLACE "\n" ";" exported "${demangled}")
# libc++ keeps its names in std::__1 (std::__1::vector<...>), libstdc++ its
# string and list in std::__cxx11: a name is compared as std::vector<...>,
# whichever way the library was built and whichever way it is listed above.
set(inline_std "std::__(1|cxx11)::")
string(REGEX REPLACE "${inline_std}" "std::" exported "${exported}")
string(REGEX REPLACE "${inline_std}" "std::" allowed "${allowed}")
list(REMOVE_DUPLICATES exported)
list(SORT exported)

set(unexpected)
foreach(name IN LISTS exported)
  if(NOT name IN_LIST allowed)
    list(APPEND unexpected "${name}")
  endif()
endforeach()
set(missing)
foreach(name IN LISTS allowed)
  if(NOT name IN_LIST exported)
    list(APPEND missing "${name}")
  endif()
endforeach()

list(LENGTH exported count)
message(STATUS "${LIBRARY} exports ${count} names:")
foreach(name IN LISTS exported)
  message(STATUS "  ${name}")
endforeach()
if(unexpected OR missing)
  foreach(name IN LISTS unexpected)
    message(STATUS "not part of the interface: ${name}")
  endforeach()
  foreach(name IN LISTS missing)
    message(STATUS "part of the interface but not exported: ${name}")
  endforeach()
  message(FATAL_ERROR "the exported symbols are not the interface")
endif()
