# pinmap_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Adds a GoogleTest executable, registers it with CTest and runs it on Qt's
# offscreen platform so that no display is needed.
function(pinmap_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PINMAP_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;PINMAP_SHARED_DIR=${PROJECT_SOURCE_DIR}/../shared"
    TIMEOUT 300)
endfunction()
