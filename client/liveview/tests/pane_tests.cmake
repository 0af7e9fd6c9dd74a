# The live pane: unit tests of its parts (offscreen; Direct3D panes, which need
# no OpenGL context), the pane against devsim, and the OpenGL pane under Xvfb.
kalmora_add_test(liveview_pane_tests GUI
                 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pane_units_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/pane_talk_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/pane_actions_test.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/drive_away_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/pane_devsim_test.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/pane_cloud_test.cpp
 LIBS client_liveview Qt5::Test devsim_media cloudsim_testing client_testing_records TIMEOUT 180)
if(TARGET liveview_pane_tests)
  set_target_properties(liveview_pane_tests PROPERTIES AUTOMOC ON)
  # A cloud camera's pane goes through cloudsim's relay directory to devsim.
  add_dependencies(liveview_pane_tests cloudsim)
  target_include_directories(liveview_pane_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/orvalink/tests
                                                         ${CMAKE_CURRENT_SOURCE_DIR})
endif()
# A battery camera's pane behind the cloud, on both panes (the OpenGL one
# under X), in a program of its own: its waits are long.
kalmora_add_test(liveview_pane_battery_tests XVFB
                 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pane_battery_test.cpp
 LIBS client_liveview Qt5::Test devsim_media cloudsim_testing client_testing_records TIMEOUT 300)
if(TARGET liveview_pane_battery_tests)
  set_target_properties(liveview_pane_battery_tests PROPERTIES AUTOMOC ON)
  add_dependencies(liveview_pane_battery_tests cloudsim)
  target_include_directories(liveview_pane_battery_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/orvalink/tests
                                                                 ${CMAKE_CURRENT_SOURCE_DIR})
endif()
kalmora_add_test(liveview_pane_gl_tests XVFB
                 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pane_render_modes_test.cpp
 LIBS client_liveview Qt5::Test devsim_media TIMEOUT 180)
if(TARGET liveview_pane_gl_tests)
  target_include_directories(liveview_pane_gl_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/orvalink/tests
                                                            ${CMAKE_CURRENT_SOURCE_DIR})
endif()
