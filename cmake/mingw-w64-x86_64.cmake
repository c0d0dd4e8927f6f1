# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads flavour, which std::thread needs). Everything is linked statically:
# the programs import only DLLs that come with Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# In the Windows archive this file sits in cmake/ beside lib/cmake/Graph:
# there find_package(Graph) looks in the archive's folder as well.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../lib/cmake/Graph/GraphConfig.cmake)
  get_filename_component(graph_sdk ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
  list(APPEND CMAKE_FIND_ROOT_PATH ${graph_sdk})
  list(APPEND CMAKE_PREFIX_PATH /)
endif()
