# cmake -DSTEP=setup|check -DDIR=<folder> -P SharedGolden.cmake
# The sides of a golden file that several CTest tests share, run side by
# side under ctest -j: setup writes the golden file and, for each test, a
# folder with the description it checks (the first one another, so that its
# check fails and writes the received file); check, after them all, finds
# that received file still there, with the first test's description, as the
# advice of its failure said.
set(golden "PORT clk = sys_clk, DIR = I\nBEGIN kest_cpu\nPARAMETER INSTANCE = cpu_0\nPARAMETER C_DATA_WIDTH = 32\nEND\n")
set(changed "PORT clk = sys_clk, DIR = I\nBEGIN kest_cpu\n  PARAMETER INSTANCE = cpu_0\n  PARAMETER C_DATA_WIDTH = 16\nEND\n")
if(STEP STREQUAL "setup")
  file(REMOVE_RECURSE ${DIR})
  file(WRITE ${DIR}/golden/board.mhs "${golden}")
  file(WRITE ${DIR}/p0/description.txt "${changed}")
  foreach(i 1 2 3 4 5)
    file(WRITE ${DIR}/p${i}/description.txt "${golden}")
  endforeach()
elseif(STEP STREQUAL "check")
  if(NOT EXISTS ${DIR}/golden/board.received.mhs)
    message(FATAL_ERROR "the received file that p0's failure names is gone")
  endif()
  file(READ ${DIR}/golden/board.received.mhs received)
  if(NOT received STREQUAL changed)
    message(FATAL_ERROR "the received file holds another description:\n${received}")
  endif()
  file(READ ${DIR}/golden/board.mhs kept)
  if(NOT kept STREQUAL golden)
    message(FATAL_ERROR "the golden file was written:\n${kept}")
  endif()
else()
  message(FATAL_ERROR "STEP must be setup or check")
endif()
