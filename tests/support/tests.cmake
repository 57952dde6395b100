# The end-to-end scripts' X hold ends only its own process (no X server needed).
add_test(NAME support_test_xhold COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/test_xhold.sh)
set_tests_properties(support_test_xhold PROPERTIES TIMEOUT 60)
