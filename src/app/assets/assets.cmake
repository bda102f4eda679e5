# Fonts and pictures compiled into the App library, so that the installed
# program needs no files beside it. Paths in the resources: :/assets/fonts/...
# and :/assets/images/... (qrc:/assets/images/close.svg in QML).

# Fonts come from Debian's font packages at build time (scripts/setup installs
# them). Only the weights the text styles use are taken.
set(_zd_fonts
  "fonts-inter|opentype/inter|Inter-Bold.otf"
  "fonts-manrope|truetype/manrope|Manrope-Regular.ttf"
  "fonts-manrope|truetype/manrope|Manrope-Medium.ttf"
  "fonts-manrope|truetype/manrope|Manrope-Bold.ttf"
  "fonts-sora|opentype/sora|Sora-Bold.otf")
set(_zd_font_files)
foreach(entry ${_zd_fonts})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 package)
  list(GET parts 1 folder)
  list(GET parts 2 name)
  string(MAKE_C_IDENTIFIER "ZD_FONT_${name}" var)
  find_file(${var} ${name} PATHS /usr/share/fonts /usr/local/share/fonts PATH_SUFFIXES ${folder} NO_DEFAULT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "Font file ${name} not found under /usr/share/fonts/${folder}: "
                        "install the Debian package ${package} (scripts/setup does).")
  endif()
  configure_file(${${var}} ${CMAKE_CURRENT_BINARY_DIR}/assets/fonts/${name} COPYONLY)
  list(APPEND _zd_font_files ${CMAKE_CURRENT_BINARY_DIR}/assets/fonts/${name})
endforeach()
qt_add_resources(App app_fonts PREFIX / BASE ${CMAKE_CURRENT_BINARY_DIR} OPTIONS -no-compress
  FILES ${_zd_font_files})

file(GLOB _zd_images CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/images/*.svg)
qt_add_resources(App app_images PREFIX / BASE ${CMAKE_CURRENT_SOURCE_DIR} FILES ${_zd_images})
