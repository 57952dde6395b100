# The real editor under Xvfb: every tests/editor/e2e_*.sh script is one test, run alone, with
# the program, an output folder of its own and the clipboard helper as arguments.
# Missing tools fail the scripts loudly (tests/support/xvfb.sh), they never hide them.
if(TARGET vellumcraft)
  # Another program on the clipboard: reads what the editor copied, offers an image to paste.
  add_executable(vc_clipboard_helper ${CMAKE_CURRENT_LIST_DIR}/clipboard_helper.cpp)
  target_link_libraries(vc_clipboard_helper PRIVATE Qt6::Widgets)
  file(GLOB _vc_e2e CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/e2e_*.sh)
  foreach(_script ${_vc_e2e})
    get_filename_component(_name ${_script} NAME_WE)
    add_test(NAME editor_${_name}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run_in_xvfb.sh ${_script} $<TARGET_FILE:vellumcraft> ${CMAKE_BINARY_DIR}/${_name}
                     $<TARGET_FILE:vc_clipboard_helper>)
    # 77: the script cannot run here (e2e_run_script.sh outside <root>/build) and skips.
    set_tests_properties(editor_${_name} PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
  endforeach()
endif()


# Key presses through Qt's shortcut handling (QTest) for the paste-shortcut test.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(TARGET editor_test_doclimits)
  target_link_libraries(editor_test_doclimits PRIVATE Qt6::Test)
endif()

# The hostile-document test writes its PNGs with zlib, row by row; the document-file test
# writes PNGs of every pixel layout.
find_package(ZLIB REQUIRED)
foreach(_t editor_test_hostile_open editor_test_docfile editor_test_docfile_damage)
  if(TARGET ${_t})
    target_link_libraries(${_t} PRIVATE ZLIB::ZLIB)
  endif()
endforeach()
# The undo history's save cycles press keys on the real window.
if(TARGET editor_test_undo)
  target_link_libraries(editor_test_undo PRIVATE Qt6::Test)
endif()

# The editor's layering: the real tree passes the check, and the check catches each kind of break.
add_test(NAME editor_layers
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DWIDGET_HEADERS=${VC_WIDGET_HEADERS} -P ${VC_CHECK_LAYERS})
add_test(NAME editor_layers_check_cases
         COMMAND ${CMAKE_COMMAND} -DCHECK=${VC_CHECK_LAYERS} -DWIDGET_HEADERS=${VC_WIDGET_HEADERS}
                 -DWORK=${CMAKE_BINARY_DIR}/layers_check_cases -P ${CMAKE_CURRENT_LIST_DIR}/layers_check_cases.cmake)

# Real key and pointer input (QTest) on the window's sliders, value boxes and canvas.
foreach(_t editor_test_drags editor_test_render_window editor_test_layer_identity editor_test_mainwindow
           editor_test_layer_hitregions)
  if(TARGET ${_t})
    target_link_libraries(${_t} PRIVATE Qt6::Test)
  endif()
endforeach()

# The window on a real X server while another client holds the clipboard and never answers.
if(TARGET editor AND VC_XCB_FOUND)
  add_executable(editor_x11_clipboard ${CMAKE_CURRENT_LIST_DIR}/window/x11_clipboard.cpp)
  target_link_libraries(editor_x11_clipboard PRIVATE editor vc_test_support Qt6::Test)  # libxcb through platform
  vc_add_resources(editor_x11_clipboard)
  add_test(NAME editor_x11_clipboard
           COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run_in_xvfb.sh $<TARGET_FILE:editor_x11_clipboard>)
  set_tests_properties(editor_x11_clipboard PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
endif()
