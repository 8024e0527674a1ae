# One static library per module folder: every .cpp directly in the listed folders.
# plimbo_module(NAME DIRS dir... DEPS target...)
function(plimbo_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${M_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    # A module with no sources yet still links its dependencies for those that use it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# One test program per test folder: every *_test.cpp in it, each test registered with CTest.
# plimbo_tests(NAME DIR dir DEPS target...)
function(plimbo_tests name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${T_DIR}/*_test.cpp
       ${PROJECT_SOURCE_DIR}/${T_DIR}/*_support.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    PLIMBO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PLIMBO_CONTENT_DIR="${PLIMBO_CONTENT_DIR}"
    PLIMBO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "${PLIMBO_TEST_ENVIRONMENT}"
    DISCOVERY_TIMEOUT 60)
endfunction()
