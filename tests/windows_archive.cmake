# Makes the Windows archive and checks what it holds, and that the program
# imports only DLLs that come with Windows.
#   cmake -DBUILD_DIR=... -DOBJDUMP=... -DPROGRAM=... -P windows_archive.cmake
set(zip ${BUILD_DIR}/testsheet-1.0-win64.zip)
file(REMOVE ${zip})
execute_process(COMMAND cpack -G ZIP WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack made no ${zip}:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT_VARIABLE listing)
string(REPLACE "\n" ";" listing "${listing}")
list(SORT listing)
list(REMOVE_ITEM listing "")
set(expected BOLD.CHR EURO.CHR GOTH.CHR LCOM.CHR LITT.CHR README.txt SANS.CHR SCRI.CHR
             SIMP.CHR TRIP.CHR TSCR.CHR testsheet.exe)
if(NOT listing STREQUAL expected)
  message(FATAL_ERROR "the archive holds ${listing}, expected ${expected}")
endif()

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
