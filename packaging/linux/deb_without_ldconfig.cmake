# Run by cpack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS).
#
# CPack gives a package that holds a shared library anywhere under /usr/lib a
# postinst and a postrm that run ldconfig, and offers no way to leave them
# out. The program's library is private: the program finds it through its
# RUNPATH, never through the linker's cache, so the package needs no
# maintainer scripts at all. They are taken out here, and only when running
# ldconfig is all they do.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/repack")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  set(changed FALSE)
  foreach(script postinst postrm)
    set(path "${tree}/DEBIAN/${script}")
    if(NOT EXISTS "${path}")
      continue()
    endif()
    file(STRINGS "${path}" lines)
    list(FILTER lines EXCLUDE REGEX "^(#.*|[ \t]*|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|fi|[ \t]*ldconfig)$")
    if(lines)
      message(FATAL_ERROR "${script} of ${deb} does more than run ldconfig: ${lines}")
    endif()
    file(REMOVE "${path}")
    set(changed TRUE)
  endforeach()
  if(changed)
    execute_process(COMMAND dpkg-deb --root-owner-group -Z${CPACK_DEBIAN_COMPRESSION_TYPE} --build "${tree}" "${deb}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
