# The real editor under Xvfb: start, screenshot, close, settings written and restored.
find_program(VC_XVFB_RUN xvfb-run)
find_program(VC_XDOTOOL xdotool)
find_program(VC_IMPORT import)
if(TARGET vellumcraft AND VC_XVFB_RUN AND VC_XDOTOOL AND VC_IMPORT)
  add_test(NAME editor_e2e_mainwindow
           COMMAND ${VC_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                   ${CMAKE_CURRENT_LIST_DIR}/e2e_mainwindow.sh $<TARGET_FILE:vellumcraft>
                   ${CMAKE_BINARY_DIR}/e2e_mainwindow)
  set_tests_properties(editor_e2e_mainwindow PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endif()
if(TARGET vellumcraft AND VC_XVFB_RUN AND VC_XDOTOOL AND VC_IMPORT)
  # Another program on the clipboard: reads what the editor copied, offers an image to paste.
  add_executable(vc_clipboard_helper ${CMAKE_CURRENT_LIST_DIR}/clipboard_helper.cpp)
  target_link_libraries(vc_clipboard_helper PRIVATE Qt6::Widgets)
  add_test(NAME editor_e2e_canvas
           COMMAND ${VC_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                   ${CMAKE_CURRENT_LIST_DIR}/e2e_canvas.sh $<TARGET_FILE:vellumcraft>
                   ${CMAKE_BINARY_DIR}/e2e_canvas $<TARGET_FILE:vc_clipboard_helper>)
  set_tests_properties(editor_e2e_canvas PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endif()
