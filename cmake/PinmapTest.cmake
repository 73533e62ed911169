# pinmap_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Adds a GoogleTest executable, registers it with CTest and runs it on Qt's
# offscreen platform so that no display is needed.
# Public test material (corrupt-file suites, real maps) lives beside the checkout on the
# development machines; tests that need it skip themselves when it is absent.
if(NOT DEFINED PINMAP_SHARED_DIR)
  set(PINMAP_SHARED_DIR "")
  foreach(candidate "${PROJECT_SOURCE_DIR}/../shared" "/work/shared")
    if(EXISTS "${candidate}/corpora")
      get_filename_component(PINMAP_SHARED_DIR "${candidate}" ABSOLUTE)
      break()
    endif()
  endforeach()
endif()
set(PINMAP_SHARED_DIR "${PINMAP_SHARED_DIR}" CACHE PATH "Folder holding corpora/ and maps/ for robustness tests")

function(pinmap_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PINMAP_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;PINMAP_SHARED_DIR=${PINMAP_SHARED_DIR}"
    TIMEOUT 300)
endfunction()
