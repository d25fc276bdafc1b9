# One set of warnings for every target of ours.
function(seabed_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wnull-dereference -Wimplicit-fallthrough)
  if(SEABED_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC only looks for null dereferences when it optimises, and there it also flags paths
    # inside the standard library and GoogleTest that cannot run; keep it a warning there.
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-error=null-dereference>)
  endif()
endfunction()
