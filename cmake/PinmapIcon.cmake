# The application icon, drawn from packaging/icon/pinmap.svg at build time with Debian's
# rsvg-convert (librsvg2-bin) and, for the Windows executable, packed into one .ico with
# icotool (icoutils). The commands are made in the calling folder, where their outputs are used.
# Where a tool is missing (a build on Windows itself) the program is built without the icon,
# with a warning; the tests then say so.
set(PINMAP_ICON_SVG "${PROJECT_SOURCE_DIR}/packaging/icon/pinmap.svg")
set(PINMAP_ICON_SIZES 16 24 32 48 64 128 256)

# pinmap_icon_pngs(<out-var>): one PNG per size in <binary folder>/icon/pinmap-<size>.png, or
# empty when rsvg-convert is missing.
function(pinmap_icon_pngs out_var)
  find_program(PINMAP_RSVG_CONVERT rsvg-convert)
  set(pngs "")
  if(NOT PINMAP_RSVG_CONVERT)
    message(WARNING "rsvg-convert (Debian: librsvg2-bin) not found: the program is built without its icon")
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  foreach(size IN LISTS PINMAP_ICON_SIZES)
    set(png "${CMAKE_CURRENT_BINARY_DIR}/icon/pinmap-${size}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/icon"
      COMMAND "${PINMAP_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${PINMAP_ICON_SVG}"
      DEPENDS "${PINMAP_ICON_SVG}" VERBATIM)
    list(APPEND pngs "${png}")
  endforeach()
  set(${out_var} "${pngs}" PARENT_SCOPE)
endfunction()

# pinmap_icon_ico(<out-var>): <binary folder>/icon/pinmap.ico with every size (256 as PNG), or
# empty when the tools are missing.
function(pinmap_icon_ico out_var)
  find_program(PINMAP_ICOTOOL icotool)
  pinmap_icon_pngs(pngs)
  if(NOT PINMAP_ICOTOOL OR NOT pngs)
    message(WARNING "icotool (Debian: icoutils) or rsvg-convert not found: the executable gets no icon")
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  set(small "${pngs}")
  list(FILTER small EXCLUDE REGEX "-256\\.png$")
  set(ico "${CMAKE_CURRENT_BINARY_DIR}/icon/pinmap.ico")
  add_custom_command(OUTPUT "${ico}"
    COMMAND "${PINMAP_ICOTOOL}" -c -o "${ico}" ${small} "--raw=${CMAKE_CURRENT_BINARY_DIR}/icon/pinmap-256.png"
    DEPENDS ${pngs} VERBATIM)
  set(${out_var} "${ico}" PARENT_SCOPE)
endfunction()
