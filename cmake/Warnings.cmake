# One set of warnings for every target of ours.
# -Wnull-dereference is left out: GCC only looks for null dereferences when it optimises, and
# there it flags paths inside the standard library and GoogleTest that cannot run.
function(seabed_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wimplicit-fallthrough)
  if(SEABED_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
