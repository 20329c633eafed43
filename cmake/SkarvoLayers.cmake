# skarvo_layer(NAME DIR DEPS...): a static library of every .cpp below DIR.
# A layer with no sources yet is an interface library, so the chain holds
# while the tree grows.
function(skarvo_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  set(target skarvo_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

# skarvo_test_area(DIR LAYER [PROPERTY VALUE...]): one GoogleTest binary for
# the tests below tests/DIR (files named *Test.cpp), linked against that
# layer; further test properties apply to each of its tests.
function(skarvo_test_area dir layer)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*Test.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${dir}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${layer} skarvo_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SKARVO_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}" ${ARGN})
endfunction()
