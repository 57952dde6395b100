# The icon combining tool: window tests use Qt's test events; the end-to-end run drives the
# real program under Xvfb over generated icons.
if(TARGET iconcombine)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  if(TARGET iconcombine_test_window)
    target_link_libraries(iconcombine_test_window PRIVATE Qt6::Test)
  endif()

  add_executable(make_combine_fixtures ${CMAKE_CURRENT_LIST_DIR}/make_combine_fixtures.cpp)
  target_include_directories(make_combine_fixtures PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(make_combine_fixtures PRIVATE Qt6::Gui)

  # On a private X server whose display no other test shares (tests/support/xvfb.sh); the
  # scripts fail loudly when Xvfb, xdotool, ImageMagick or icotool is missing.
  add_test(NAME iconcombine_e2e
           COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run_in_xvfb.sh
                   ${CMAKE_CURRENT_LIST_DIR}/e2e_iconcombine.sh $<TARGET_FILE:iconcombine_app>
                   $<TARGET_FILE:make_combine_fixtures> ${CMAKE_BINARY_DIR}/e2e_iconcombine)
  set_tests_properties(iconcombine_e2e PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endif()
