# sift_fast_start(TARGET): the link of a program that runs once per upload or per picture (sift,
# its runner and adapters, the duplicate checker, pixspec, the companion tools), often thousands
# of times a day, so that its start-up counts. The C++ runtime is linked in: no libstdc++ to load
# and relocate, which halves the start of a small program (1.0 -> 0.5 ms of processor time). The
# C library stays shared, so that the user's locale and host-name lookups work as everywhere.
# Unused sections are dropped (fewer pages to map) and the relocations packed (less for the
# loader to read); the program stays position-independent with a read-only GOT. Not with the
# sanitizers, whose runtime wants the shared one.
function(sift_fast_start target)
  if(NOT SIFT_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--as-needed
                        -Wl,--gc-sections -Wl,-O1 -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
