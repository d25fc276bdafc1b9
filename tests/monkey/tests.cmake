# The random player (seabed --headless --monkey): two seeds for two days of the game's clock,
# then BinaryFormatter reads every record file they left. And recorded sessions replay exactly:
# a scenario's and a random player's, each played back twice on fresh folders.
set(monkey_dirs)
foreach(seed 1 2)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/monkey-data/seed${seed})
  add_test(NAME monkey.seed${seed}
           COMMAND seabed --headless --monkey ${seed} --days 2 --data-dir ${dir} --fresh --record ${dir}.scn)
  set_tests_properties(monkey.seed${seed} PROPERTIES LABELS monkey TIMEOUT 300 FIXTURES_SETUP monkey_saves)
  list(APPEND monkey_dirs ${dir})
endforeach()
add_test(NAME peer.monkey_saves
         COMMAND ${CMAKE_SOURCE_DIR}/tests/peer/run-peer-test saves ${CMAKE_CURRENT_BINARY_DIR}/nrbf-peer-monkey
                 $<TARGET_FILE:seabed> ${monkey_dirs})
set_tests_properties(peer.monkey_saves PROPERTIES LABELS peer SKIP_RETURN_CODE 77 TIMEOUT 900
                     FIXTURES_REQUIRED monkey_saves)

set(replay_script ${CMAKE_CURRENT_LIST_DIR}/replay-twice)
add_test(NAME replay.scenario
         COMMAND ${replay_script} $<TARGET_FILE:seabed> ${CMAKE_CURRENT_BINARY_DIR}/replay/scenario scenario
                 ${CMAKE_SOURCE_DIR}/tests/scenarios/shop_packs_kill.scn)
add_test(NAME replay.monkey
         COMMAND ${replay_script} $<TARGET_FILE:seabed> ${CMAKE_CURRENT_BINARY_DIR}/replay/monkey monkey 5 1)
set_tests_properties(replay.scenario replay.monkey PROPERTIES LABELS replay TIMEOUT 300)
