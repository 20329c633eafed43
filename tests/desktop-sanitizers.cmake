# Read by CTest after the desktop tests are discovered: their sanitizers skip
# what the desktop's libraries do, LeakSanitizer the memory they keep until
# the process ends, UBSan its reports from inside them (our settings of
# UBSAN_OPTIONS stay).
set(desktop_tests ${test_desktop_TESTS} ${test_desktop_ALONE_TESTS})
if(desktop_tests)
  set_tests_properties(${desktop_tests} PROPERTIES ENVIRONMENT_MODIFICATION
    "LSAN_OPTIONS=set:suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt;UBSAN_OPTIONS=string_append::suppressions=${CMAKE_CURRENT_LIST_DIR}/ubsan-suppressions.txt")
endif()
