# One set of warnings for every target of ours.
function(seabed_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wnull-dereference -Wimplicit-fallthrough)
  if(SEABED_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
