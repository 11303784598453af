# The browser build (make web), configured with emcmake: the reader for the page and the
# replay for Node, and the page itself in ${MIVORA_WEB_OUT}.
#   MIVORA_WEB_ISSUE  the native build's sample issue folder, copied beside the page
#   MIVORA_WEB_OUT    where the page is assembled
set(MIVORA_WEB_ISSUE "" CACHE PATH "Folder of the issue the page opens")
set(MIVORA_WEB_OUT "${CMAKE_BINARY_DIR}/web" CACHE PATH "Where the page is assembled")

# The faces the sample issue and the dialogs use, as this machine's fontconfig resolves them
# (other faces fall back to the nearest of these): the page carries exactly these files at the same paths, with the machine's fontconfig
# setup, so every match and every line breaks as on Linux.
set(MIVORA_WEB_FACES
    "Terminus:bold" "Liberation Mono"
    "Liberation Sans" "Liberation Sans:bold" "Liberation Sans:italic" "Liberation Sans:bold:italic"
    "Liberation Serif" "Liberation Serif:bold" "Liberation Serif:italic")
set(MIVORA_WEB_FONT_FILES)
foreach(face ${MIVORA_WEB_FACES})
    execute_process(COMMAND fc-match -f "%{file}" "${face}" OUTPUT_VARIABLE file RESULT_VARIABLE failed)
    if(NOT failed AND EXISTS "${file}")
        list(APPEND MIVORA_WEB_FONT_FILES "${file}")
    endif()
endforeach()
list(REMOVE_DUPLICATES MIVORA_WEB_FONT_FILES)
# SHELL: keeps CMake from folding the repeated flag into one.
set(MIVORA_WEB_PRELOAD "SHELL:--preload-file /etc/fonts@/etc/fonts")
foreach(file ${MIVORA_WEB_FONT_FILES})
    list(APPEND MIVORA_WEB_PRELOAD "SHELL:--preload-file ${file}@${file}")
endforeach()

# fontconfig is static here: its parser comes along.
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
target_link_libraries(mivora_system PUBLIC PkgConfig::EXPAT)
# The authors' tool stays a desktop program.
set_target_properties(mivora-tool PROPERTIES EXCLUDE_FROM_ALL ON)

# SDL built outside Emscripten's ports needs what the port's link step adds for its audio.
file(WRITE ${CMAKE_BINARY_DIR}/sdl-js-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
# The message loop and the dialogs wait for events on the browser's main thread: asyncify
# lets them give the browser its turn.
target_link_options(mivora PRIVATE
    -sASYNCIFY -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-js-functions.json
    -sINITIAL_MEMORY=128MB -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain] -sINVOKE_RUN=0 -lidbfs.js
    ${MIVORA_WEB_PRELOAD})
set_target_properties(mivora PROPERTIES LINK_DEPENDS "${MIVORA_WEB_FONT_FILES}")

# The replay reads and writes the real files under Node, in the folders its environment names.
target_link_options(mivora-replay PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=64MB
    --pre-js ${CMAKE_SOURCE_DIR}/tools/mivora-replay/node-env.js)

# The page: ours, the program, its fonts and the issue.
set(MIVORA_WEB_PAGE ${CMAKE_SOURCE_DIR}/web/index.html)
file(GLOB MIVORA_WEB_ISSUE_FILES ${MIVORA_WEB_ISSUE}/mivora.rs ${MIVORA_WEB_ISSUE}/*.xm)
add_custom_target(web-page ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MIVORA_WEB_OUT}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MIVORA_WEB_PAGE}
        $<TARGET_FILE_DIR:mivora>/mivora.js $<TARGET_FILE_DIR:mivora>/mivora.wasm
        $<TARGET_FILE_DIR:mivora>/mivora.worker.js $<TARGET_FILE_DIR:mivora>/mivora.data
        ${MIVORA_WEB_ISSUE_FILES} ${MIVORA_WEB_OUT}
    DEPENDS mivora ${MIVORA_WEB_PAGE}
    VERBATIM)
