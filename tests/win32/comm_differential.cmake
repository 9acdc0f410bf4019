# The differential program of tests/windows, built against our own serial
# functions; run_wine_tests.sh compares it with its build against Windows'.
add_executable(comm-differential ${PROJECT_SOURCE_DIR}/tests/windows/comm_differential.cpp)
target_link_libraries(comm-differential PRIVATE relaycard_win32 relaycard_warnings)

add_test(NAME win32.comm_differential_as_documented
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/comm_differential_test.sh $<TARGET_FILE:comm-differential>
          ${CMAKE_CURRENT_SOURCE_DIR}/comm_differential_expected.txt ${CMAKE_CURRENT_BINARY_DIR}/comm_differential)
set_tests_properties(win32.comm_differential_as_documented PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
