# Installs the build into a scratch prefix, then builds the consumer against
# it both ways a user would: as a CMake project that finds the package, and
# with the compiler alone and pkg-config's flags. Runs both programs.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -DPKG_CONFIG=...
#         -DCXX_FLAGS=... -DLINK_FLAGS=... -DINSTALLED="file|file..." [-DTOOLCHAIN=file]
#         [-DEMULATOR="command|argument..."] -P check.cmake
# TOOLCHAIN and EMULATOR are a cross build's: the consumer is configured with
# that toolchain file and its programs run through the emulator (Wine).
# With -DARCHIVE=ZIP instead of BUILD_DIR the prefix is the Windows archive's
# one folder, unpacked, and everything comes from it: the toolchain file too, which finds
# the package in the archive by itself; its examples are built as well.
string(REPLACE "|" ";" INSTALLED "${INSTALLED}")
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK_DIR})
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGV}\n${out}")
  endif()
endfunction()
set(prefix ${WORK_DIR}/prefix)
if(ARCHIVE)
  file(MAKE_DIRECTORY ${WORK_DIR})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ARCHIVE} WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE rc)
  get_filename_component(folder ${ARCHIVE} NAME_WLE)
  if(NOT rc EQUAL 0 OR NOT IS_DIRECTORY ${WORK_DIR}/${folder})
    message(FATAL_ERROR "cannot unpack ${ARCHIVE} into its folder ${folder}")
  endif()
  set(prefix ${WORK_DIR}/${folder})
  set(TOOLCHAIN ${prefix}/cmake/mingw-w64-x86_64.cmake)
else()
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endif()
foreach(installed IN LISTS INSTALLED)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
file(GLOB_RECURSE config ${prefix}/GraphConfig.cmake)
file(GLOB_RECURSE pc ${prefix}/graph.pc)
if(NOT config OR NOT pc)
  message(FATAL_ERROR "not installed: GraphConfig.cmake or graph.pc")
endif()

# find_package(Graph): through CMAKE_PREFIX_PATH natively; a cross build's
# toolchain looks for packages only under its own root, so it is pointed at
# the package's folder instead.
set(configure -DCMAKE_PREFIX_PATH=${prefix})
if(ARCHIVE)
  set(configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
elseif(TOOLCHAIN)
  get_filename_component(graph_dir ${config} DIRECTORY)
  set(configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DGraph_DIR=${graph_dir})
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build ${configure}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
file(GLOB consumer ${WORK_DIR}/build/consumer ${WORK_DIR}/build/consumer.exe)
run(${EMULATOR} ${consumer})

# pkg-config, as the README shows it: the compiler, the program and the flags.
get_filename_component(pc_dir ${pc} DIRECTORY)
if(TOOLCHAIN)
  set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})  # the build machine's packages are not the target's
else()
  set(ENV{PKG_CONFIG_PATH} ${pc_dir})
endif()
set(program ${WORK_DIR}/consumer-pc)
if(TOOLCHAIN)
  string(APPEND program .exe)
endif()
# The consumer is C++20 (as its CMakeLists.txt says): clang's default standard is older.
run(sh -c "\"${CXX}\" -std=c++20 ${CXX_FLAGS} \"${SOURCE_DIR}/main.cpp\" -o \"${program}\" ${LINK_FLAGS} \
$(\"${PKG_CONFIG}\" --cflags --libs graph)")
run(${EMULATOR} ${program})

if(ARCHIVE)  # the archive's examples, as its README says, with their fonts beside them
  run(${CMAKE_COMMAND} -S ${prefix}/examples -B ${WORK_DIR}/examples ${configure})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/examples)
  if(NOT EXISTS ${WORK_DIR}/examples/shapes_and_text.exe OR NOT EXISTS ${WORK_DIR}/examples/TRIP.CHR)
    message(FATAL_ERROR "the archive's examples did not build with their fonts beside them")
  endif()
endif()
