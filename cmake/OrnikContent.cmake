# The content that comes with the program (resources/content, one folder per kind), placed beside the
# executable: the catalogs search the program's folder joined with each kind's sub-folder
# (GpuPackageParse::defaultSearchPaths). The emoji font is Debian's fonts-noto-color-emoji, copied in
# beside its licence. `cmake --install` puts the program and its content into one program folder,
# <prefix>/lib/ornik, and links <prefix>/bin/ornik to it.
set(ORNIK_CONTENT_SOURCE_DIR ${CMAKE_SOURCE_DIR}/resources/content)
set(ORNIK_PROGRAM_DIR ${CMAKE_BINARY_DIR}/app CACHE INTERNAL "Folder of the executable and its content")
set(ORNIK_EMOJI_FONT_FILE /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
  CACHE FILEPATH "Colour bitmap emoji font shipped as the emoji pack")
set(ORNIK_EMOJI_FONT_FOLDER emoji-fonts/noto-color-emoji)

file(GLOB_RECURSE ornik_content_files CONFIGURE_DEPENDS RELATIVE ${ORNIK_CONTENT_SOURCE_DIR}
  ${ORNIK_CONTENT_SOURCE_DIR}/*)
set(ornik_content_outputs)
foreach(file IN LISTS ornik_content_files)
  add_custom_command(OUTPUT ${ORNIK_PROGRAM_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ORNIK_CONTENT_SOURCE_DIR}/${file} ${ORNIK_PROGRAM_DIR}/${file}
    DEPENDS ${ORNIK_CONTENT_SOURCE_DIR}/${file} VERBATIM)
  list(APPEND ornik_content_outputs ${ORNIK_PROGRAM_DIR}/${file})
endforeach()

if(EXISTS ${ORNIK_EMOJI_FONT_FILE})
  get_filename_component(emoji_font_name ${ORNIK_EMOJI_FONT_FILE} NAME)
  set(emoji_font_output ${ORNIK_PROGRAM_DIR}/${ORNIK_EMOJI_FONT_FOLDER}/${emoji_font_name})
  add_custom_command(OUTPUT ${emoji_font_output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ORNIK_EMOJI_FONT_FILE} ${emoji_font_output}
    DEPENDS ${ORNIK_EMOJI_FONT_FILE} VERBATIM)
  list(APPEND ornik_content_outputs ${emoji_font_output})
else()
  message(WARNING "No emoji font at ${ORNIK_EMOJI_FONT_FILE} (Debian: fonts-noto-color-emoji): the program has no emoji")
endif()

add_custom_target(ornik_content ALL DEPENDS ${ornik_content_outputs})
add_dependencies(ornik ornik_content)

include(GNUInstallDirs)
set(ornik_install_dir ${CMAKE_INSTALL_LIBDIR}/ornik)
install(TARGETS ornik RUNTIME DESTINATION ${ornik_install_dir})
install(DIRECTORY ${ORNIK_CONTENT_SOURCE_DIR}/ DESTINATION ${ornik_install_dir})
if(EXISTS ${ORNIK_EMOJI_FONT_FILE})
  install(FILES ${ORNIK_EMOJI_FONT_FILE} DESTINATION ${ornik_install_dir}/${ORNIK_EMOJI_FONT_FOLDER})
endif()
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${ornik_install_dir}/ornik \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ornik\" SYMBOLIC)
")

# The generator of the effects' thumbnails and the transitions' preview strips (output committed).
add_executable(ornik_content_previews EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/content/make_previews.cpp)
target_compile_options(ornik_content_previews PRIVATE ${ORNIK_WARNINGS})
target_link_libraries(ornik_content_previews PRIVATE ornik_core)
