# One set of warnings for every target of ours.
# -Wnull-dereference is left out: GCC only looks for null dereferences when it optimises, and
# there it flags paths inside the standard library and GoogleTest that cannot run.
# -Wrestrict is off for the same reason: GCC 12 at -O3 reports string concatenations inside
# libstdc++ as overlapping copies (GCC bug 105651).
function(seabed_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wimplicit-fallthrough $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  if(SEABED_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
