# Control tests use Qt's test events for keys; the demo window shows every control for
# screenshots and real input under Xvfb.
find_package(Qt6 REQUIRED COMPONENTS Test)
foreach(_t controls_test_scroll controls_test_scroll2 controls_test_title controls_test_tips
           controls_test_captions controls_test_layers)
  if(TARGET ${_t})
    target_link_libraries(${_t} PRIVATE Qt6::Test)
  endif()
endforeach()

if(TARGET controls AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/demo_controls.cpp)
  add_executable(demo_controls ${CMAKE_CURRENT_LIST_DIR}/demo_controls.cpp)
  target_link_libraries(demo_controls PRIVATE controls Qt6::Widgets)
  vc_add_resources(demo_controls)
endif()

# Generator of the controls' artwork in resources/controls (its output is committed).
add_executable(make_control_art ${PROJECT_SOURCE_DIR}/resources/controls/gen/make_control_art.cpp)
target_link_libraries(make_control_art PRIVATE Qt6::Gui)

# Real pointer input on the demo window under Xvfb. Missing tools do not hide the tests:
# they are registered to fail and name what is missing.
find_program(VC_XVFB Xvfb)
find_program(VC_XDOTOOL xdotool)
find_program(VC_IMPORT import)
set(_vc_missing "echo 'missing tools for the Xvfb tests (need Xvfb, xdotool, import)'; exit 1")
if(TARGET demo_controls)
  if(VC_XVFB AND VC_XDOTOOL)
    add_test(NAME controls_e2e_xvfb COMMAND ${CMAKE_CURRENT_LIST_DIR}/e2e_controls.sh $<TARGET_FILE:demo_controls>
                                            ${CMAKE_CURRENT_BINARY_DIR}/e2e_controls)
    set_tests_properties(controls_e2e_xvfb PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
  else()
    add_test(NAME controls_e2e_xvfb COMMAND sh -c "${_vc_missing}")
  endif()
endif()
if(TARGET controls_test_toolbar_gallery)
  if(VC_XVFB AND VC_XDOTOOL AND VC_IMPORT)
    add_test(NAME controls_toolbar_xvfb
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/toolbar_xvfb.sh $<TARGET_FILE:controls_test_toolbar_gallery>
                     ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(controls_toolbar_xvfb PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
  else()
    add_test(NAME controls_toolbar_xvfb COMMAND sh -c "${_vc_missing}")
  endif()
endif()
