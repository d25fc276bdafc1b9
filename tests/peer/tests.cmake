# Save-format tests against the real BinaryFormatter (Mono), in both directions. They skip
# when Mono is missing; scripts/deps installs it.
add_executable(nrbf_peer_driver ${CMAKE_CURRENT_LIST_DIR}/peer_driver.cpp)
target_link_libraries(nrbf_peer_driver PRIVATE seabed_app)
seabed_warnings(nrbf_peer_driver)

foreach(mode reader writer)
  add_test(NAME peer.${mode}
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-peer-test ${mode} ${CMAKE_CURRENT_BINARY_DIR}/nrbf-peer
                   $<TARGET_FILE:nrbf_peer_driver>)
  set_tests_properties(peer.${mode} PROPERTIES LABELS peer SKIP_RETURN_CODE 77 TIMEOUT 900)
endforeach()
