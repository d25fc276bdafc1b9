# The window's pictures: every sprite of content/sprites.json whose file is under art/ is made at
# build time into <build>/generated/art/, from the emoji art set installed by scripts/deps
# (node_modules/openmoji) or from a drawing of our own beside it in content/ (the same path
# with .svg). rsvg-convert (Debian's librsvg2-bin) rasterises them. Without the art set or the
# tool the build goes on and the window draws placeholders.
find_program(SEABED_RSVG_CONVERT rsvg-convert)
set(SEABED_ART_SET "${CMAKE_SOURCE_DIR}/node_modules/openmoji/color/svg" CACHE PATH "The emoji art set's SVG folder")
add_custom_target(seabed_art ALL
  COMMAND ${CMAKE_COMMAND}
          -DSPRITES=${CMAKE_SOURCE_DIR}/content/sprites.json
          -DCONTENT=${CMAKE_SOURCE_DIR}/content
          -DART_SET=${SEABED_ART_SET}
          -DRSVG=${SEABED_RSVG_CONVERT}
          -DOUT=${CMAKE_BINARY_DIR}/generated
          -P ${CMAKE_SOURCE_DIR}/cmake/RasteriseArt.cmake
  COMMENT "Rasterising the art named in content/sprites.json"
  VERBATIM)
add_dependencies(seabed seabed_art)
