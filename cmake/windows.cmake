# The Windows build (make windows), cross-built with mingw-w64 and the toolchain file
# cmake/windows-toolchain.cmake: the programs, linked statically, and beside them in
# ${MIVORA_WIN_OUT} what they need to run: the sample issue, the fonts with their fonts.conf,
# the author's guide.
#   MIVORA_WIN_NATIVE the native build: its sample issue, icons and converted bitmap font
#   MIVORA_WIN_OUT    where the programs and their files are put together
set(MIVORA_WIN_NATIVE "" CACHE PATH "The native build folder")
set(MIVORA_WIN_ISSUE ${MIVORA_WIN_NATIVE}/issue)
set(MIVORA_WIN_ICONS ${MIVORA_WIN_NATIVE}/icons)
set(MIVORA_WIN_OUT "${CMAKE_BINARY_DIR}/out" CACHE PATH "Where the programs are put together")

set_target_properties(mivora mivora-replay mivora-tool PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${MIVORA_WIN_OUT})

# What `mivora-tool new` draws, with the bitmap font the native build converted.
set(MIVORA_GEN ${CMAKE_SOURCE_DIR}/tools/gen)
add_library(mivora-gen STATIC ${MIVORA_GEN}/image.cpp ${MIVORA_GEN}/art.cpp ${MIVORA_GEN}/music.cpp
    ${MIVORA_GEN}/xm.cpp ${MIVORA_WIN_NATIVE}/tools/gen/font1_fnt.cpp)
target_compile_options(mivora-gen PRIVATE ${MIVORA_WARNINGS})
target_include_directories(mivora-gen PUBLIC ${MIVORA_GEN})
target_link_libraries(mivora-gen PUBLIC mivora_platform)
target_link_libraries(mivora-tool PRIVATE mivora-gen)
# HarfBuzz's CMake build puts its shared Null pool (hb-static) into both static archives; the
# two copies are the same.
target_link_options(mivora-tool PRIVATE -Wl,--allow-multiple-definition)

# UTF-8 as every program's code page; the reader's icon.
set(MIVORA_WIN_ICO ${CMAKE_BINARY_DIR}/mivora.ico)
set(MIVORA_WIN_PNGS)
foreach(size 48 128 256)
    list(APPEND MIVORA_WIN_PNGS ${MIVORA_WIN_ICONS}/${size}x${size}/apps/${MIVORA_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${MIVORA_WIN_ICO}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/win-icon ${MIVORA_WIN_ICO} ${MIVORA_WIN_PNGS}
    DEPENDS ${MIVORA_WIN_PNGS} ${CMAKE_SOURCE_DIR}/scripts/win-icon VERBATIM)
enable_language(RC)
set(MIVORA_WIN_RC ${CMAKE_SOURCE_DIR}/packaging/windows)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${MIVORA_WIN_RC}")
# The reader also carries the icon (Explorer, the taskbar, the Start menu).
file(WRITE ${CMAKE_BINARY_DIR}/reader.rc "#include \"program.rc\"\n1 ICON \"${MIVORA_WIN_ICO}\"\n")
target_sources(mivora PRIVATE ${CMAKE_BINARY_DIR}/reader.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/reader.rc PROPERTIES
    OBJECT_DEPENDS "${MIVORA_WIN_ICO};${MIVORA_WIN_RC}/mivora.manifest;${MIVORA_WIN_RC}/program.rc")
target_sources(mivora-replay PRIVATE ${MIVORA_WIN_RC}/program.rc)
target_sources(mivora-tool PRIVATE ${MIVORA_WIN_RC}/program.rc)
set_source_files_properties(${MIVORA_WIN_RC}/program.rc PROPERTIES
    OBJECT_DEPENDS ${MIVORA_WIN_RC}/mivora.manifest)
# SDL's WinMain hands the command line on as UTF-8 to the main it renames SDL_main, which must
# then be the C function SDL_main.h declares.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/main.cpp PROPERTIES COMPILE_OPTIONS "-include;SDL_main.h")

# The faces the sample issue and the dialogs use, and the nearest fallbacks, as this machine's
# fontconfig resolves them: shipped with its rules (conf.d), so that every match is Linux's.
# Windows' own fonts are not looked at: its Arial has Liberation's metrics but other glyphs.
set(MIVORA_WIN_FACES
    "Terminus" "Terminus:bold" "Liberation Mono" "Liberation Mono:bold"
    "Liberation Sans Narrow" "Liberation Sans Narrow:bold"
    "Liberation Sans" "Liberation Sans:bold" "Liberation Sans:italic" "Liberation Sans:bold:italic"
    "Liberation Serif" "Liberation Serif:bold" "Liberation Serif:italic" "Liberation Serif:bold:italic"
    "DejaVu Sans" "DejaVu Sans:bold" "DejaVu Sans Mono" "DejaVu Serif")
include(${CMAKE_CURRENT_LIST_DIR}/fonts.cmake)
mivora_font_files(MIVORA_WIN_FONT_FILES ${MIVORA_WIN_FACES})
# Each in a folder named after its Debian package, with the package's licence beside it (the
# web edition mivora-tool html makes carries it along with the fonts).
set(MIVORA_WIN_FONT_COPIES)
foreach(file ${MIVORA_WIN_FONT_FILES})
    execute_process(COMMAND dpkg -S ${file} OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
    string(REGEX REPLACE ":.*" "" package "${owner}")
    if(failed OR package STREQUAL "")
        set(package other)
    endif()
    list(APPEND MIVORA_WIN_FONT_COPIES
        COMMAND ${CMAKE_COMMAND} -E make_directory ${MIVORA_WIN_OUT}/fonts/${package}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${MIVORA_WIN_OUT}/fonts/${package})
    if(EXISTS /usr/share/doc/${package}/copyright)
        list(APPEND MIVORA_WIN_FONT_COPIES COMMAND ${CMAKE_COMMAND} -E copy_if_different
            /usr/share/doc/${package}/copyright ${MIVORA_WIN_OUT}/fonts/${package}/copyright)
    endif()
endforeach()
file(GLOB MIVORA_WIN_FONT_RULES /etc/fonts/conf.d/*.conf)
# Not the rules that read the user's own fontconfig files.
list(FILTER MIVORA_WIN_FONT_RULES EXCLUDE REGEX "/50-user\\.conf$")

# The programs' folder: the sample issue in issue\, the guide where mivora-tool guide looks.
file(GLOB MIVORA_WIN_ISSUE_FILES ${MIVORA_WIN_ISSUE}/mivora.rs ${MIVORA_WIN_ISSUE}/Msx?.xm)
add_custom_target(windows-files ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MIVORA_WIN_OUT}/issue ${MIVORA_WIN_OUT}/fonts/conf.d
        ${MIVORA_WIN_OUT}/doc/mivora
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MIVORA_WIN_ISSUE_FILES} ${MIVORA_WIN_OUT}/issue
    ${MIVORA_WIN_FONT_COPIES}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MIVORA_WIN_FONT_RULES} ${MIVORA_WIN_OUT}/fonts/conf.d
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MIVORA_WIN_RC}/fonts.conf ${MIVORA_WIN_OUT}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/docs/authoring.md
        ${MIVORA_WIN_OUT}/doc/mivora
    DEPENDS ${MIVORA_WIN_ISSUE_FILES} ${MIVORA_WIN_RC}/fonts.conf
    VERBATIM)

# The unit tests, run under Wine by make test-windows (scripts/test-windows).
if(MIVORA_TESTS)
    add_subdirectory(tests)
endif()
