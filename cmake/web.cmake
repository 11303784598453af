# The browser build (make web), configured with emcmake: the reader for the page and the
# replay for Node, and the page itself in ${MIVORA_WEB_OUT}.
#   MIVORA_WEB_ISSUE  the native build's sample issue folder, copied beside the page
#   MIVORA_WEB_ICONS  the native build's icons (tools/gen/gen_icon.cpp), for the manifest
#   MIVORA_WEB_OUT    where the page is assembled
set(MIVORA_WEB_ISSUE "" CACHE PATH "Folder of the issue the page opens")
set(MIVORA_WEB_ICONS "" CACHE PATH "Folder of the icons drawn by the native build")
set(MIVORA_WEB_OUT "${CMAKE_BINARY_DIR}/web" CACHE PATH "Where the page is assembled")

# The faces the sample issue and the dialogs use, as this machine's fontconfig resolves them
# (other faces fall back to the nearest of these): the page carries exactly these files at the same paths, with the machine's fontconfig
# setup, so every match and every line breaks as on Linux.
set(MIVORA_WEB_FACES
    "Terminus:bold" "Liberation Mono"
    "Liberation Sans" "Liberation Sans:bold" "Liberation Sans:italic" "Liberation Sans:bold:italic"
    "Liberation Serif" "Liberation Serif:bold" "Liberation Serif:italic")
include(${CMAKE_CURRENT_LIST_DIR}/fonts.cmake)
mivora_font_files(MIVORA_WEB_FONT_FILES ${MIVORA_WEB_FACES})
# Cut to the characters the reader can show (a fifth of their size), at their own paths; by
# Debian's Python, whose fontTools cuts the bitmap fonts.
set(MIVORA_WEB_FONTS_CUT ${CMAKE_BINARY_DIR}/fonts)
list(TRANSFORM MIVORA_WEB_FONT_FILES PREPEND ${MIVORA_WEB_FONTS_CUT} OUTPUT_VARIABLE MIVORA_WEB_FONTS_OUT)
add_custom_command(OUTPUT ${MIVORA_WEB_FONTS_OUT}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/web-fonts ${CMAKE_SOURCE_DIR}/src/platform/text/text.cpp
        ${MIVORA_WEB_FONTS_CUT} ${MIVORA_WEB_FONT_FILES}
    DEPENDS ${MIVORA_WEB_FONT_FILES} ${CMAKE_SOURCE_DIR}/scripts/web-fonts ${CMAKE_SOURCE_DIR}/src/platform/text/text.cpp
    VERBATIM)
add_custom_target(web-fonts DEPENDS ${MIVORA_WEB_FONTS_OUT})
add_dependencies(mivora web-fonts)
# SHELL: keeps CMake from folding the repeated flag into one.
set(MIVORA_WEB_PRELOAD "SHELL:--preload-file /etc/fonts@/etc/fonts")
foreach(file ${MIVORA_WEB_FONT_FILES})
    list(APPEND MIVORA_WEB_PRELOAD "SHELL:--preload-file ${MIVORA_WEB_FONTS_CUT}${file}@${file}")
endforeach()

# fontconfig is static here: its parser comes along.
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
target_link_libraries(mivora_platform PUBLIC PkgConfig::EXPAT)
# The authors' tool stays a desktop program.
set_target_properties(mivora-tool PROPERTIES EXCLUDE_FROM_ALL ON)

# SDL built outside Emscripten's ports needs what the port's link step adds for its audio.
file(WRITE ${CMAKE_BINARY_DIR}/sdl-js-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
# The message loop and the dialogs wait for events on the browser's main thread, and the
# worker's fiber switches with the main thread's: asyncify lets them give the browser its
# turn. The program's end reaches the page (Module.onExit).
# Asyncify instruments every function that may be on the stack when the program switches:
# a third of the program. The libraries' code never is (no switch and no wait happens inside
# them or in what they call back: those callbacks only jump back, copy memory or queue an
# event): left out, the page loads a seventh less. The same holds for the C library, the C++
# library's strings, streams and locales (std::function stays: it calls the program back), and
# SDL's pixel conversions and blits (not its rendering: presenting a frame sleeps).
file(WRITE ${CMAKE_BINARY_DIR}/asyncify-remove.json [=[[
    "OpenMPT::*", "openmpt::*", "openmpt_*", "mpt::*", "libxmp_*", "hio_*", "xmp_*",
    "FT_*", "ft_*", "tt_*", "cff_*", "ps_*", "t1_*", "af_*", "sfnt_*", "Fc*", "XML_*",
    "png_*", "jpeg_*", "inflate*", "deflate*",
    "__stdio_*", "__fwritex", "__towrite", "__toread", "__overflow", "__uflow", "__shgetc",
    "__intscan", "__floatscan", "__cxa_*", "__cxxabiv1::*", "__dynamic_cast", "printf_core",
    "fmt_fp", "pop_arg", "mem*", "str*", "printf", "snprintf", "vsnprintf", "sprintf", "vfprintf", "fwrite",
    "fread", "fopen", "fclose", "malloc", "free", "calloc", "realloc", "dlmalloc", "dlfree",
    "std::__2::basic_*", "std::__2::locale*", "std::__2::ctype*", "std::__2::time_*",
    "std::__2::num_*", "std::__2::__num*", "std::__2::ios_base*", "std::__2::codecvt*",
    "std::__2::moneypunct*", "std::__2::money_*", "std::__2::messages*", "std::__2::collate*",
    "std::__2::__time*", "std::__2::__money*", "std::__2::__stdinbuf*", "std::__2::__stdoutbuf*",
    "std::__2::__do_*",
    "SDL_Blit*", "SDL_*Blit*", "SDL_SoftStretch*", "SDL_Convert*", "SDL_Fill*", "SDL_Calculate*",
    "SDL_Map*", "SDL_*Palette*", "SDL_*Pixel*"]]=])
target_link_options(mivora PRIVATE
    -sASYNCIFY -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/asyncify-remove.json
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-js-functions.json
    -sINITIAL_MEMORY=128MB -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain] -sINVOKE_RUN=0 -lidbfs.js
    -sEXIT_RUNTIME=1 --js-library ${CMAKE_SOURCE_DIR}/src/platform/web/storage.js ${MIVORA_WEB_PRELOAD})
set_target_properties(mivora PROPERTIES LINK_DEPENDS
    "${MIVORA_WEB_FONTS_OUT};${CMAKE_SOURCE_DIR}/src/platform/web/storage.js;${CMAKE_SOURCE_DIR}/src/platform/web/sound.js;${CMAKE_BINARY_DIR}/asyncify-remove.json;${CMAKE_BINARY_DIR}/link-schemes.js")

# The page opens a link by the program's own rule: the schemes of plat::WebLinkSchemes, as
# Module.linkSchemes.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/platform/platform.h MIVORA_LINK_SCHEMES REGEX "WebLinkSchemes\\[\\] = ")
string(REGEX MATCH "{(.*)}" MIVORA_LINK_SCHEMES "${MIVORA_LINK_SCHEMES}")
if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "plat::WebLinkSchemes not found in src/platform/platform.h")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/link-schemes.js "Module.linkSchemes = [${CMAKE_MATCH_1}];\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/platform.h)
target_link_options(mivora PRIVATE "SHELL:--pre-js ${CMAKE_BINARY_DIR}/link-schemes.js"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/sound.js")

# The replay reads and writes the real files under Node, in the folders its environment names;
# its worker is the same fiber as the page's.
target_link_options(mivora-replay PRIVATE -sASYNCIFY -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=64MB
    --pre-js ${CMAKE_SOURCE_DIR}/tools/mivora-replay/node-env.js
    --js-library ${CMAKE_SOURCE_DIR}/tools/mivora-replay/node-sync.js)
set_target_properties(mivora-replay PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/mivora-replay/node-sync.js)

# The page: ours (the page, its service worker, manifest and icons), the program, its fonts
# and the issue, with files.json and compressed copies (scripts/web-page).
file(GLOB MIVORA_WEB_PAGE ${CMAKE_SOURCE_DIR}/web/*)
file(GLOB MIVORA_WEB_ISSUE_FILES ${MIVORA_WEB_ISSUE}/mivora.rs ${MIVORA_WEB_ISSUE}/Msx?.xm)
set(MIVORA_WEB_ICON_COPIES)
foreach(size 48 192 512)
    list(APPEND MIVORA_WEB_ICON_COPIES COMMAND ${CMAKE_COMMAND} -E copy_if_different
        ${MIVORA_WEB_ICONS}/${size}x${size}/apps/${MIVORA_APP_ID}.png ${MIVORA_WEB_OUT}/icons/${size}.png)
endforeach()
add_custom_target(web-page ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MIVORA_WEB_OUT}/icons
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MIVORA_WEB_PAGE}
        $<TARGET_FILE_DIR:mivora>/mivora.js $<TARGET_FILE_DIR:mivora>/mivora.wasm
        $<TARGET_FILE_DIR:mivora>/mivora.data ${MIVORA_WEB_OUT}
    ${MIVORA_WEB_ICON_COPIES}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/web-page ${MIVORA_WEB_OUT} ${MIVORA_WEB_ISSUE_FILES}
    DEPENDS mivora ${MIVORA_WEB_PAGE} ${CMAKE_SOURCE_DIR}/scripts/web-page
    VERBATIM)
