cmake_minimum_required(VERSION 3.25)
# Fails when a source file includes a header of a layer above its own. The layers, lowest
# first: core (no Qt at all), io (the storage layer, no Qt), canvas (Qt Gui), ui (Widgets),
# app (the executable; its command-line library, all of app but main.cpp, never reaches
# into ui).
# Run as: cmake -DROOT=<repository> -P CheckLayers.cmake
set(forbidden_core "canvas/;io/;ui/;app/")
set(forbidden_io "canvas/;ui/;app/")
set(forbidden_canvas "io/;ui/;app/")
set(forbidden_ui "app/")
set(forbidden_app_cli "ui/")
# Known exceptions, each as "file:header" with the reason it still stands; remove an entry
# when its reason goes. None today.
set(allowed "")

set(problems "")
foreach(layer core io canvas ui app_cli)
  if(layer STREQUAL "app_cli")
    # The command-line library: everything of app but main(), which alone picks the window.
    set(folders "${ROOT}/src/app/cli" "${ROOT}/src/app/console" "${ROOT}/src/app/process_end")
  else()
    set(folders "${ROOT}/src/${layer}")
  endif()
  set(files "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found "${folder}/*.h" "${folder}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    file(RELATIVE_PATH relative "${ROOT}" "${file}")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
      if(layer STREQUAL "core" OR layer STREQUAL "io")
        if(header MATCHES "^Q[A-Za-z]*$" OR header MATCHES "^Qt")
          list(APPEND problems "${relative}: includes Qt (<${header}>), which this layer must not use")
        endif()
      endif()
      foreach(prefix IN LISTS forbidden_${layer})
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0 AND NOT "${relative}:${header}" IN_LIST allowed)
          list(APPEND problems "${relative}: includes ${header}, a layer above its own")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that run up a layer:\n  ${text}")
endif()
message(STATUS "Every include stays within its layer or below")
