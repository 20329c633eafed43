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

# skarvo_test_area(DIR LAYER [EACH [ALONE FILTER] | SHARDS N] [PROPERTY VALUE...]): one
# GoogleTest binary for the tests below tests/DIR (files named *Test.cpp),
# linked against that layer. Its tests run in N processes (GoogleTest's
# sharding, 2 when not given): starting a sanitized binary costs more than most
# unit tests, so CTest lists shards, not single tests. EACH runs every test in a
# process of its own instead (the end-to-end tests, which start programs and
# wait for them); of those, the ones the GoogleTest filter after ALONE names
# run while no other test runs, as they hold the programs they start to limits
# of real time (a dictation's seconds, video frames a second). Further test
# properties apply to each shard or test.
function(skarvo_test_area dir layer)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*Test.cpp)
  if(NOT sources)
    return()
  endif()
  set(properties ${ARGN})
  set(each OFF)
  set(alone "")
  set(shards 2)
  if(properties)
    list(GET properties 0 first)
    if(first STREQUAL "EACH")
      set(each ON)
      list(REMOVE_AT properties 0)
      list(LENGTH properties count)
      if(count GREATER 1)
        list(GET properties 0 second)
        if(second STREQUAL "ALONE")
          list(GET properties 1 alone)
          list(REMOVE_AT properties 0 1)
        endif()
      endif()
    elseif(first STREQUAL "SHARDS")
      list(GET properties 1 shards)
      list(REMOVE_AT properties 0 1)
    endif()
  endif()
  string(REPLACE "/" "_" name "test_${dir}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${layer} skarvo_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  if(each)
    set(discover DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    set(environment ENVIRONMENT "SKARVO_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
    if(alone)
      gtest_discover_tests(${name} ${discover} TEST_FILTER "-${alone}" PROPERTIES ${environment} ${properties})
      gtest_discover_tests(${name} ${discover} TEST_FILTER "${alone}" TEST_LIST ${name}_ALONE_TESTS
        PROPERTIES ${environment} RUN_SERIAL TRUE ${properties})
    else()
      gtest_discover_tests(${name} ${discover} PROPERTIES ${environment} ${properties})
    endif()
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test "${name}.${number}of${shards}")
    add_test(NAME ${test} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
      "SKARVO_TEST_BINARY_DIR=${CMAKE_BINARY_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    if(properties)
      set_tests_properties(${test} PROPERTIES ${properties})
    endif()
  endforeach()
endfunction()
