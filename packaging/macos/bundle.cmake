# macOS: "Zembra Downloader.app" and the drag-and-drop disk image (`cpack`).
# Not built on the Linux machines; see docs/macos.md.
#
#   Zembra Downloader.app/Contents/
#     Info.plist                             made by bundle_files.cmake
#     MacOS/Zembra Downloader                the program
#     Frameworks/libApp.1.dylib, Qt          found through @executable_path/../Frameworks
#     Resources/ZembraDownloader.icns
#     Resources/assets/tools/id3-tag-cli     the tagger
set(_bundle "${ZD_MACOS_BUNDLE_NAME}.app")

set_target_properties(Zembra_Downloader PROPERTIES
  OUTPUT_NAME "${ZD_MACOS_BUNDLE_NAME}"
  MACOSX_BUNDLE TRUE
  MACOSX_BUNDLE_INFO_PLIST ${ZD_MACOS_DIR}/Info.plist
  INSTALL_RPATH "@executable_path/../Frameworks")
target_sources(Zembra_Downloader PRIVATE ${ZD_MACOS_ICON})
set_source_files_properties(${ZD_MACOS_ICON} TARGET_DIRECTORY Zembra_Downloader
  PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
add_dependencies(Zembra_Downloader macos_bundle_files)

install(TARGETS Zembra_Downloader BUNDLE DESTINATION .)
install(TARGETS App LIBRARY DESTINATION "${_bundle}/Contents/Frameworks" NAMELINK_SKIP)
install(TARGETS id3-tag-cli RUNTIME DESTINATION "${_bundle}/Contents/Resources/assets/tools")

# After install: Qt's frameworks, plugins and QML modules into the bundle, and
# the libraries of the tagger (TagLib) beside them.
find_program(MACDEPLOYQT macdeployqt HINTS "${QT6_INSTALL_PREFIX}/bin" "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" REQUIRED)
install(CODE "
  set(_app \"\${CMAKE_INSTALL_PREFIX}/${_bundle}\")
  execute_process(
    COMMAND \"${MACDEPLOYQT}\" \"\${_app}\"
            \"-qmldir=${CMAKE_SOURCE_DIR}/src/app\"
            \"-executable=\${_app}/Contents/Resources/assets/tools/id3-tag-cli\"
    COMMAND_ERROR_IS_FATAL ANY)
")

set(CPACK_GENERATOR DragNDrop)
set(CPACK_PACKAGE_NAME "${ZD_MACOS_BUNDLE_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zembra")
set(CPACK_PACKAGE_FILE_NAME "ZembraDownloader-${PROJECT_VERSION}")
set(CPACK_DMG_VOLUME_NAME "${ZD_MACOS_BUNDLE_NAME}")
include(CPack)
