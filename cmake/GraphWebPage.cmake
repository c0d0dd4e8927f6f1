# graph_web_page(TARGET [FILES file...]): a program of an Emscripten build
# made a web page, TARGET.html (or its OUTPUT_NAME's, set before the call)
# with its .js, .wasm and .data: the library's page around it, the font
# files packed in its current folder, read as on the desktop, and FILES
# (relative to the calling folder) packed beside them for it to read
# (LoadImageFile, fopen).
#
# The one list of what a page links with, for the project's own pages
# (web/CMakeLists.txt) and for a program built against the installed web
# kit (GraphConfig.cmake) alike. It reads two global properties:
#   GRAPH_WEB_PAGE_DIR  the folder of shell.html and page_runtime.js
#   GRAPH_FONT_FILES    the font files to pack
# and links Graph::graph_page, the C the page needs at link time.
#   shell.html        the page: the canvas, below it the program's output, the
#                     files it saved (to download again) and a status line (its
#                     @GRAPH_PAGE@ the program's name)
#   page_runtime.js   the console (standard input typed in the page), the
#                     environment (from the address, after '#') and the
#                     program's end (its status, also after waiting)
#   page_sleep.c      sleep(), usleep(), std::this_thread::sleep_for, ... wait
#                     in the browser's event loop instead of spinning
# A program may wait (a console read, ReadKey, Delay): Asyncify unwinds it
# into the browser and takes it up again. Every function that may be on the
# stack then is instrumented for it, which makes the program larger and
# slower, and an indirect call (a virtual one, a function pointer) is taken to
# reach anything. The page's program waits only as its runtime lets it: in
# the library's Wait (ReadKey, KeyPressed, Delay, the mouse), reading
# standard input and in the C library's sleeps. So the functions below, which
# never reach one of those, are left as they are (Asyncify's remove-list):
# the library's drawing underneath its calls, and the runtime's allocation
# and strings, which the rest is instrumented for only because each makes an
# indirect call. A page that draws has them all, so its link names none as
# missing. A listed function that could wait would stop the program at that
# wait, so nothing the waits go through is listed.
function(graph_web_page target)
  if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "graph_web_page(${target}): a web page is made by an Emscripten build, "
                        "and this build is for ${CMAKE_SYSTEM_NAME}. Configure the project with "
                        "emcmake against the library installed from its web build: emcmake "
                        "cmake -S SOURCE -B BUILD -DCMAKE_FIND_ROOT_PATH=WEBPREFIX")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "graph_web_page(${target}): there is no target ${target}; call it after "
                        "add_executable(${target} ...)")
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 page "" "" FILES)
  get_property(page_dir GLOBAL PROPERTY GRAPH_WEB_PAGE_DIR)
  get_property(page_fonts GLOBAL PROPERTY GRAPH_FONT_FILES)
  set(page_runtime ${page_dir}/page_runtime.js)
  set(page_files)
  foreach(file IN LISTS page_FILES)
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS ${file} OR IS_DIRECTORY ${file})
      message(FATAL_ERROR "graph_web_page(${target}): ${file} is not a file to pack")
    endif()
    list(APPEND page_files ${file})
  endforeach()
  # The page names the program's files, to fetch them as it loads.
  get_target_property(GRAPH_PAGE ${target} OUTPUT_NAME)
  if(NOT GRAPH_PAGE)
    set(GRAPH_PAGE ${target})
  endif()
  # Made in a folder of its own, not beside the page where it would be served.
  set(page_shell ${CMAKE_CURRENT_BINARY_DIR}/graph_web_page/${target}_shell.html)
  configure_file(${page_dir}/shell.html ${page_shell} @ONLY)
  # Patterns: '*' stands for anything; a name may not hold an unmatched '<'.
  set(page_never_wait
    "*graph::DrawOnTarget*" "graph::Recache(*)" "graph::Fail(*)" "graph::WithoutGraphicsDo(*)"
    "operator new*" "std::__2::basic_string*")
  list(JOIN page_never_wait "\n" page_never_wait)
  set(page_never_wait_file ${CMAKE_CURRENT_BINARY_DIR}/graph_web_page/never_wait.txt)
  file(CONFIGURE OUTPUT ${page_never_wait_file} CONTENT "${page_never_wait}\n" @ONLY)
  target_link_libraries(${target} PRIVATE Graph::graph_page)
  set_target_properties(${target} PROPERTIES SUFFIX .html
    LINK_DEPENDS "${page_shell};${page_runtime};${page_never_wait_file};${page_fonts};${page_files}")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file \"${page_shell}\"" -sMINIFY_HTML=0  # Debian's HTML minifier fails
    "SHELL:--js-library \"${page_runtime}\"" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=graph_page_runtime
    -sASYNCIFY -sASYNCIFY_IMPORTS=wasi_snapshot_preview1.fd_read
    "SHELL:-sASYNCIFY_REMOVE=@\"${page_never_wait_file}\""
    -Wl,--wrap=emscripten_thread_sleep
    -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web)
  # The fonts, read from the current folder as on the desktop; '@' in a
  # name is written twice, as the packer reads one as the split.
  foreach(file IN LISTS page_fonts page_files)
    get_filename_component(name ${file} NAME)
    string(REPLACE "@" "@@" file "${file}")
    string(REPLACE "@" "@@" name "${name}")
    target_link_options(${target} PRIVATE "SHELL:--preload-file \"${file}@/${name}\"")
  endforeach()
  # Debian's Emscripten optimizes a page's script with node modules of
  # Debian's (acorn) that its node finds only through NODE_PATH: the link is
  # given it, unless the build was configured with a NODE_PATH of its own.
  if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
    foreach(language C CXX)
      get_target_property(launcher ${target} ${language}_LINKER_LAUNCHER)
      if(NOT launcher)
        set_target_properties(${target} PROPERTIES ${language}_LINKER_LAUNCHER
          "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
      endif()
    endforeach()
  endif()
  if(TARGET stroked_fonts)
    add_dependencies(${target} stroked_fonts)
  endif()
endfunction()
