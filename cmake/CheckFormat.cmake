cmake_minimum_required(VERSION 3.25)
# Fails when a source file differs from what clang-format makes of it with the repository's
# .clang-format (scripts/format.sh rewrites them). Skipped (exit code 77) without clang-format.
# Run as: cmake -DROOT=<repository> -DCLANG_FORMAT=<program> -P CheckFormat.cmake
if(NOT CLANG_FORMAT)
  message(STATUS "clang-format not found: formatting not checked")
  cmake_language(EXIT 77)
endif()
set(files "")
foreach(folder src tests bench fuzz cmake)
  file(GLOB_RECURSE found "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(APPEND files ${found})
endforeach()
list(SORT files)
execute_process(COMMAND "${CLANG_FORMAT}" --style=file --dry-run -Werror ${files}
                WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE result ERROR_VARIABLE complaints)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${complaints}\nNot formatted as .clang-format says: run scripts/format.sh")
endif()
