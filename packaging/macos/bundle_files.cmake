# The files of the macOS bundle that need no Mac to make: the Info.plist and
# the icon set. They are made on every platform, so that the Linux build
# checks them (tests/integration/macos).
set(ZD_MACOS_BUNDLE_NAME "Zembra Downloader")  # Zembra Downloader.app and its executable
set(ZD_MACOS_ICON_NAME ZembraDownloader)       # Contents/Resources/ZembraDownloader.icns
set(ZD_MACOS_MINIMUM_SYSTEM 11.0)
set(ZD_LINK_SCHEME zmb)
set(ZD_MACOS_DIR ${CMAKE_BINARY_DIR}/macos)

configure_file(${CMAKE_CURRENT_LIST_DIR}/Info.plist.in ${ZD_MACOS_DIR}/Info.plist @ONLY)
file(MAKE_DIRECTORY ${ZD_MACOS_DIR}/iconset)

find_program(PNG2ICNS png2icns)
if(NOT PNG2ICNS)
  message(FATAL_ERROR "png2icns (Debian package icnsutils) makes the macOS icon set: run scripts/setup")
endif()
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) renders the application icon: run scripts/setup")
endif()
set(ZD_MACOS_ICON ${ZD_MACOS_DIR}/${ZD_MACOS_ICON_NAME}.icns)
set(_svg ${CMAKE_CURRENT_LIST_DIR}/../linux/app-icon.svg)
set(_pngs)
# Every size the format has a slot for, up to the 1024 pixels of the 512 @2x slot.
foreach(size 16 32 48 128 256 512 1024)
  set(_png ${ZD_MACOS_DIR}/iconset/icon_${size}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${_png} ${_svg}
    DEPENDS ${_svg}
    COMMENT "Rendering the ${size}x${size} macOS icon" VERBATIM)
  list(APPEND _pngs ${_png})
endforeach()
add_custom_command(OUTPUT ${ZD_MACOS_ICON}
  COMMAND ${PNG2ICNS} ${ZD_MACOS_ICON} ${_pngs} > /dev/null
  DEPENDS ${_pngs}
  COMMENT "Making the macOS icon set ${ZD_MACOS_ICON_NAME}.icns")
add_custom_target(macos_bundle_files ALL DEPENDS ${ZD_MACOS_ICON} ${ZD_MACOS_DIR}/Info.plist)
