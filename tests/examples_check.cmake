# The examples, built the way the README says: the build installed into a
# scratch prefix, examples/ configured against it as a project of its own,
# then each example run briefly, without a display (so offscreen) and with
# nothing on standard input.
#   cmake -DBUILD_DIR=... -DEXAMPLES_DIR=... -DWORK_DIR=... -DCXX_FLAGS=... -DLINK_FLAGS=...
#         -P examples_check.cmake
file(REMOVE_RECURSE ${WORK_DIR})
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out
                  INPUT_FILE /dev/null TIMEOUT 120 WORKING_DIRECTORY ${WORK_DIR}/build)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGV}\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()
file(MAKE_DIRECTORY ${WORK_DIR}/build)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} -S ${EXAMPLES_DIR} -B ${WORK_DIR}/build -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY)
# Run from their folder, where their build put the font files: the stroked
# font is read, not replaced by the built-in one.
run(${no_display} GRAPH_FONT_TRACE=1 ${WORK_DIR}/build/shapes_and_text)
if(NOT output MATCHES "TRIP.CHR\": read" OR output MATCHES "not found")
  message(FATAL_ERROR "shapes_and_text did not read its font beside it:\n${output}")
endif()
run(${no_display} ${WORK_DIR}/build/bouncing_ball 30)
run(${no_display} ${WORK_DIR}/build/palette_cycling 20)
run(${no_display} ${WORK_DIR}/build/fractal fractal.png)  # in true colour, saved
if(NOT EXISTS ${WORK_DIR}/build/fractal.png)
  message(FATAL_ERROR "fractal did not save its picture")
endif()
# The interactive ones play a short game offscreen, their input pushed, and end.
run(${no_display} ${WORK_DIR}/build/steer)
run(${no_display} ${WORK_DIR}/build/paint)

# A prefix without its font files: configuring says so, and what to do.
file(COPY ${WORK_DIR}/prefix/ DESTINATION ${WORK_DIR}/prefix-without-fonts
     PATTERN "*.CHR" EXCLUDE)
run(${CMAKE_COMMAND} -S ${EXAMPLES_DIR} -B ${WORK_DIR}/build-without-fonts
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix-without-fonts)
string(REGEX REPLACE "[ \n]+" " " output "${output}")  # as CMake wrapped it
if(NOT output MATCHES "CMake Warning.*no font files \\(\\*\\.CHR\\) in [^ ]*prefix-without-fonts"
   OR NOT output MATCHES "cmake --install")
  message(FATAL_ERROR "graph_copy_fonts did not warn of the missing fonts:\n${output}")
endif()

# A page asked of a desktop build: configuring stops and says how pages are made.
file(WRITE ${WORK_DIR}/page/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(Page LANGUAGES CXX)
find_package(Graph REQUIRED)
add_executable(paint paint.cpp)
target_link_libraries(paint PRIVATE Graph::graph)
graph_web_page(paint)
]=])
file(WRITE ${WORK_DIR}/page/paint.cpp "int main() {}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/page -B ${WORK_DIR}/page/build
                        -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix
                RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \n]+" " " output "${output}")
if(rc EQUAL 0 OR NOT output MATCHES "graph_web_page\\(paint\\): a web page is made by an Emscripten build.*emcmake")
  message(FATAL_ERROR "graph_web_page in a desktop build did not say why it fails:\n${output}")
endif()
