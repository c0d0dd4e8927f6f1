# Makes the Windows archive and checks what it holds, and that the program
# imports only DLLs that come with Windows.
#   cmake -DBUILD_DIR=... -DOBJDUMP=... -DPROGRAM=... -P windows_archive.cmake
cmake_policy(VERSION 3.25)
set(zip ${BUILD_DIR}/testsheet-1.0-win64.zip)
file(REMOVE ${zip})
execute_process(COMMAND cpack -G ZIP WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack made no ${zip}:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT_VARIABLE listing)
string(REPLACE "\n" ";" listing "${listing}")
list(REMOVE_ITEM listing "")
list(FILTER listing EXCLUDE REGEX "/$")  # folders
# Everything in one folder named as the archive is, the way it unpacks.
set(folder testsheet-1.0-win64/)
foreach(file IN LISTS listing)
  if(NOT file MATCHES "^${folder}")
    message(FATAL_ERROR "the archive holds ${file} outside its one folder ${folder}")
  endif()
endforeach()
list(TRANSFORM listing REPLACE "^${folder}" "")
# At the top: the program, its fonts and the README. Then the SDK: the
# headers, the library, its CMake package and pkg-config file, the toolchain
# file and the examples' sources.
set(top BOLD.CHR EURO.CHR GOTH.CHR LCOM.CHR LITT.CHR README.txt SANS.CHR SCRI.CHR SIMP.CHR
        TRIP.CHR TSCR.CHR testsheet.exe)
set(sdk include/graph/graph.h include/graph/offscreen.h lib/libgraph.a
        lib/cmake/Graph/GraphConfig.cmake lib/cmake/Graph/GraphConfigVersion.cmake
        lib/cmake/Graph/GraphTargets.cmake lib/cmake/Graph/GraphWebPage.cmake lib/pkgconfig/graph.pc
        cmake/mingw-w64-x86_64.cmake
        examples/CMakeLists.txt examples/shapes_and_text.cpp)
foreach(file IN LISTS top sdk)
  if(NOT file IN_LIST listing)
    message(FATAL_ERROR "the archive lacks ${file}; it holds ${listing}")
  endif()
endforeach()
foreach(file IN LISTS listing)
  if(NOT file IN_LIST top AND NOT file IN_LIST sdk
     AND NOT file MATCHES "^(examples/[a-z_]+\\.cpp|lib/cmake/Graph/GraphTargets-[a-z]+\\.cmake)$")
    message(FATAL_ERROR "the archive holds ${file}, which is none of its files")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT rc EQUAL 0 OR NOT imports)
  message(FATAL_ERROR "cannot read the imports of ${PROGRAM}")
endif()
foreach(line IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${line}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll MATCHES "^(kernel32|user32|gdi32|msvcrt)\\.dll$")
    message(FATAL_ERROR "testsheet.exe imports ${dll}, which Windows does not come with")
  endif()
endforeach()
