# One static library per folder under src/, each on the folders it names.
#
#   seabed_folder(platform LINKS nlohmann_json::nlohmann_json)
#   seabed_subsystem(world DEPENDS platform core ui)
#
# seabed_folder builds seabed_<name> from every .cpp under src/<name>/ (or the SOURCES given) and
# links it to the libraries of the folders it DEPENDS on, which must be declared before it: the
# dependencies point down, and no cycle can be written. seabed_subsystem does the same for a
# folder of the game and puts it in the list of subsystems, whose registrations the game calls
# in the order of the lines (seabed_write_subsystems).
#
# Each folder's dependencies are also written to ${CMAKE_BINARY_DIR}/include-walls.txt, which
# the include check (cmake/CheckIncludes.cmake, the CTest build.include_walls) holds every file
# against: a file may include its own folder and the folders its library names, nothing else.

set_property(GLOBAL PROPERTY SEABED_FOLDERS "")
set_property(GLOBAL PROPERTY SEABED_SUBSYSTEMS "")

function(seabed_folder name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;LINKS;SOURCES")
  if(NOT arg_SOURCES)
    file(GLOB_RECURSE arg_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "src/${name} has no sources: a folder gets its library once it has code")
  endif()
  foreach(dependency ${arg_DEPENDS})
    if(NOT TARGET seabed_${dependency})
      message(FATAL_ERROR "${name} depends on ${dependency}, which is not declared before it: "
                          "dependencies point down the list")
    endif()
  endforeach()
  add_library(seabed_${name} STATIC ${arg_SOURCES})
  target_include_directories(seabed_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  list(TRANSFORM arg_DEPENDS PREPEND seabed_ OUTPUT_VARIABLE libraries)
  target_link_libraries(seabed_${name} PUBLIC ${libraries} ${arg_LINKS})
  seabed_warnings(seabed_${name})
  list(JOIN arg_DEPENDS " " dependencies)
  set_property(GLOBAL APPEND PROPERTY SEABED_FOLDERS "${name}: ${dependencies}")
endfunction()

function(seabed_subsystem name)
  seabed_folder(${ARGV})
  set_property(GLOBAL APPEND PROPERTY SEABED_SUBSYSTEMS ${name})
endfunction()

# The game's registration, made from the list: RegisterSubsystems(registry) calls each folder's
# Register<Name>Types (declared in src/<name>/<name>_types.h) in the order of the list.
function(seabed_write_subsystems out)
  get_property(subsystems GLOBAL PROPERTY SEABED_SUBSYSTEMS)
  set(includes "")
  set(calls "")
  foreach(name ${subsystems})
    string(SUBSTRING ${name} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${name} 1 -1 rest)
    string(APPEND includes "#include \"${name}/${name}_types.h\"\n")
    string(APPEND calls "  Register${first}${rest}Types(registry);\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out} CONTENT
"// Made by src/CMakeLists.txt from its seabed_subsystem lines, in their order: do not edit.
#include \"game_registry.h\"
${includes}
void RegisterSubsystems(engine::TypeRegistry& registry) {
${calls}}
")
endfunction()

# Every folder declared so far with its dependencies, for the include check.
function(seabed_write_include_walls)
  get_property(folders GLOBAL PROPERTY SEABED_FOLDERS)
  list(JOIN folders "\n" walls)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/include-walls.txt CONTENT "${walls}\n")
endfunction()
