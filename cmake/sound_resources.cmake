# The program's own sound resources: short tones that tools/tone_maker makes at build time,
# embedded in the platform library by a source the build writes (platform/sound/embedded_sounds.h).
# Each entry is id:milliseconds:hertz.
set(VEMO_SOUND_RESOURCES
  29010:180:523   # C5
  29011:160:659   # E5
  29012:160:784   # G5
  29013:120:1047  # C6
  29014:250:440   # A4
  29015:200:880)  # A5

set(sound_dir ${PROJECT_BINARY_DIR}/platform/sounds)
set(sound_source ${PROJECT_BINARY_DIR}/platform/embedded_sounds.cpp)
set(sound_commands "")
set(sound_ids "")
foreach(entry IN LISTS VEMO_SOUND_RESOURCES)
  string(REPLACE ":" ";" fields ${entry})
  list(GET fields 0 id)
  list(GET fields 1 ms)
  list(GET fields 2 hz)
  list(APPEND sound_commands COMMAND tone_maker ${sound_dir}/${id}.wav ${ms} ${hz})
  list(APPEND sound_ids ${id})
endforeach()
string(REPLACE ";" "," sound_ids "${sound_ids}")
add_custom_command(OUTPUT ${sound_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${sound_dir}
  ${sound_commands}
  COMMAND ${CMAKE_COMMAND} -DDIR=${sound_dir} -DSUFFIX=.wav -DIDS=${sound_ids}
    -DHEADER=platform/sound/embedded_sounds.h -DTYPE=EmbeddedSound -DFUNCTION=EmbeddedSounds
    -DNAMESPACE=plat -DOUTPUT=${sound_source} -P ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
  DEPENDS tone_maker ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
    ${PROJECT_SOURCE_DIR}/cmake/sound_resources.cmake
  COMMENT "Making the embedded sound resources"
  VERBATIM)
target_sources(platform PRIVATE ${sound_source})
