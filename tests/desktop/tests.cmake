# The desktop window's tests, when the window is built (SDL2 found):
#   desktop_tests        its pieces without a display (text layout, tones, mixing, input mapping,
#                        window placement, the recordings the build made)
#   desktop.smoke.*      the game in a real window under Xvfb: screenshots after the loader and
#                        after a click on a HUD button, checked for what a player must see.
# Without xvfb-run the smoke tests report themselves skipped.
if(TARGET seabed_desktop)
  file(GLOB desktop_unit_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
  add_executable(desktop_tests ${desktop_unit_sources})
  target_link_libraries(desktop_tests PRIVATE seabed_desktop GTest::gtest GTest::gtest_main)
  target_include_directories(desktop_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_compile_definitions(desktop_tests PRIVATE
    SEABED_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
    SEABED_GENERATED_DIR="${CMAKE_BINARY_DIR}/generated"
    SEABED_SOUND_SET="${SEABED_SOUND_SET}")
  add_dependencies(desktop_tests seabed_sounds)
  seabed_warnings(desktop_tests)
  gtest_discover_tests(desktop_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

  add_executable(desktop_smoke ${CMAKE_CURRENT_LIST_DIR}/smoke.cpp)
  target_link_libraries(desktop_smoke PRIVATE seabed_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(desktop_smoke PRIVATE
    SEABED_EXECUTABLE="$<TARGET_FILE:seabed>"
    SEABED_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
    SEABED_SMOKE_DIR="${CMAKE_CURRENT_BINARY_DIR}/desktop-smoke")
  add_dependencies(desktop_smoke seabed)
  seabed_warnings(desktop_smoke)
  gtest_discover_tests(desktop_smoke TEST_PREFIX desktop.smoke. DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS desktop TIMEOUT 300)
endif()
