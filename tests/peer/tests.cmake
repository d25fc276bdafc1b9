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

# The record files the production scenarios leave (houses' waste timers, a burn, a bakery's line
# and the rest of a played game), as the game itself wrote them, read by BinaryFormatter.
set(peer_save_scenarios production_waste_energy production_bakery daily_tasks daily_gold daily_elixir
                         production_appointment)
set(peer_save_dirs)
foreach(scenario ${peer_save_scenarios})
  set_tests_properties(scenario.${scenario} PROPERTIES FIXTURES_SETUP peer_saves)
  list(APPEND peer_save_dirs ${CMAKE_CURRENT_BINARY_DIR}/scenario-data/${scenario})
endforeach()
add_test(NAME peer.saves
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-peer-test saves ${CMAKE_CURRENT_BINARY_DIR}/nrbf-peer
                 $<TARGET_FILE:seabed> ${peer_save_dirs})
set_tests_properties(peer.saves PROPERTIES LABELS peer SKIP_RETURN_CODE 77 TIMEOUT 900 FIXTURES_REQUIRED peer_saves)
