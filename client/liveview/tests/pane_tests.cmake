# The live pane: unit tests of its parts (offscreen; Direct3D panes, which need
# no OpenGL context), the pane against devsim, and the OpenGL pane under Xvfb.
# A pane program whose cameras are behind the cloud: a cloud camera's pane
# goes through cloudsim's relay directory to devsim.
function(liveview_cloud_pane_program target)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    add_dependencies(${target} cloudsim)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/platform/orvalink/tests
                                                  ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endfunction()
kalmora_add_test(liveview_pane_tests GUI
                 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pane_units_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/pane_talk_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/pane_actions_test.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/drive_away_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/pane_devsim_test.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/pane_cloud_test.cpp
 LIBS client_liveview Qt5::Test devsim_media cloudsim_testing client_testing_records TIMEOUT 180)
liveview_cloud_pane_program(liveview_pane_tests)
# A battery camera's pane behind the cloud, on both panes (the OpenGL one
# under X), in a program of its own: its waits are long.
kalmora_add_test(liveview_pane_battery_tests XVFB
                 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pane_battery_test.cpp
 LIBS client_liveview Qt5::Test devsim_media cloudsim_testing client_testing_records TIMEOUT 300)
liveview_cloud_pane_program(liveview_pane_battery_tests)
kalmora_add_test(liveview_pane_gl_tests XVFB
                 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pane_render_modes_test.cpp
 LIBS client_liveview Qt5::Test devsim_media TIMEOUT 180)
if(TARGET liveview_pane_gl_tests)
  target_include_directories(liveview_pane_gl_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/orvalink/tests
                                                            ${CMAKE_CURRENT_SOURCE_DIR})
endif()
