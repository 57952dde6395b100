# The real editor under Xvfb: start, screenshot, close, settings written and restored.
# Missing tools do not hide the test: it is registered to fail and name what is missing.
find_program(VC_XVFB Xvfb)
find_program(VC_XDOTOOL xdotool)
find_program(VC_IMPORT import)
find_program(VC_CONVERT convert)
if(TARGET vellumcraft)
  if(VC_XVFB AND VC_XDOTOOL AND VC_IMPORT AND VC_CONVERT)
    add_test(NAME editor_e2e_mainwindow
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/e2e_mainwindow.sh $<TARGET_FILE:vellumcraft>
                     ${CMAKE_BINARY_DIR}/e2e_mainwindow)
    set_tests_properties(editor_e2e_mainwindow PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
  else()
    add_test(NAME editor_e2e_mainwindow
             COMMAND sh -c "echo 'missing tools for the Xvfb test (need Xvfb, xdotool, import, convert)'; exit 1")
  endif()
endif()
