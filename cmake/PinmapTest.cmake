# pinmap_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Adds a GoogleTest executable, registers each of its cases with CTest and runs them on Qt's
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

include(GoogleTest)

# Each GoogleTest case becomes its own CTest test (named "<Suite>.<Case>"), so `ctest -R` runs
# one case and a failure names its case. The cases are listed by running the executable
# after it is built; the GUI test entry falls back to the offscreen platform by itself, so
# listing needs no display either.
# The test files are compiled in batches (PINMAP_UNITY_BUILD), where anonymous namespaces of
# different files would meet: each file keeps its helpers in a namespace named after itself.
function(pinmap_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Test code is compiled without optimisation: it runs once per case, and optimising the
  # large functions the test macros make costs more build time than it saves.
  if(NOT MSVC)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  set(environment
      "QT_QPA_PLATFORM=offscreen;PINMAP_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;PINMAP_SHARED_DIR=${PINMAP_SHARED_DIR}")
  if(CMAKE_CROSSCOMPILING)
    # A cross-built executable cannot be asked for its cases while building: it is
    # registered whole (and run by its own script on the target system).
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
    return()
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300 LABELS ${name})
  # The environment is a list, which the discovered tests' properties cannot carry through:
  # it is set on every listed case by a script CTest reads after the list.
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${script}"
       "foreach(test IN LISTS ${name}_TESTS)\n"
       "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${environment}\")\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
