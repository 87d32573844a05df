# The program's icons: tools/skin_images draws them at build time (its "program" images, resource
# <id> as icon<id>.png) and a source the build writes embeds them in the frame library
# (frame/mainwnd/embedded_icons.h).
set(VEMO_ICON_RESOURCES 128)

set(icon_dir ${PROJECT_BINARY_DIR}/frame/icons)
set(icon_source ${PROJECT_BINARY_DIR}/frame/embedded_icons.cpp)
string(REPLACE ";" "," icon_ids "${VEMO_ICON_RESOURCES}")
add_custom_command(OUTPUT ${icon_source}
  COMMAND skin_images program ${icon_dir}
  COMMAND ${CMAKE_COMMAND} -DDIR=${icon_dir} -DPREFIX=icon -DSUFFIX=.png -DIDS=${icon_ids}
    -DHEADER=frame/mainwnd/embedded_icons.h -DTYPE=EmbeddedIcon -DFUNCTION=EmbeddedIcons
    -DOUTPUT=${icon_source} -P ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
  DEPENDS skin_images ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
    ${PROJECT_SOURCE_DIR}/cmake/icon_resources.cmake
  COMMENT "Drawing the embedded icons"
  VERBATIM)
target_sources(frame PRIVATE ${icon_source})
