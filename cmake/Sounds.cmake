# The window's recorded sounds: every clip of content/audio.json that content/sound_set.json maps
# to a file of the sound set installed by scripts/deps (Sonic Pi's samples, CC0, from Debian's
# sonic-pi-samples) is made at build time into <build>/generated/sounds/ by sox. A clip in
# content/ as a ready WAV is used as it is. Without the set or the tool the build goes on and the
# window plays the tones of content/tones.json.
find_program(SEABED_SOX sox)
set(SEABED_SOUND_SET "/usr/share/sonic-pi/samples" CACHE PATH "The sound set's folder")
add_custom_target(seabed_sounds ALL
  COMMAND ${CMAKE_COMMAND}
          -DAUDIO=${CMAKE_SOURCE_DIR}/content/audio.json
          -DSOUND_MAP=${CMAKE_SOURCE_DIR}/content/sound_set.json
          -DCONTENT=${CMAKE_SOURCE_DIR}/content
          -DSOUND_SET=${SEABED_SOUND_SET}
          -DSOX=${SEABED_SOX}
          -DOUT=${CMAKE_BINARY_DIR}/generated
          -P ${CMAKE_SOURCE_DIR}/cmake/MakeSounds.cmake
  COMMENT "Making the sounds named in content/audio.json"
  VERBATIM)
add_dependencies(seabed seabed_sounds)
