# Read by cpack: the package's dependencies on shared libraries, found by
# dpkg-shlibdeps in the built binaries, ahead of the ones named by hand.
if(CPACK_GENERATOR STREQUAL "DEB")
    file(STRINGS ${CPACK_LPTLAB_PACKAGED_BINARIES} binaries)
    # dpkg-shlibdeps wants to run in a source tree: an empty debian/control is enough.
    set(tree ${CPACK_LPTLAB_SHLIBDEPS_TREE})
    file(WRITE ${tree}/debian/control "")
    execute_process(COMMAND dpkg-shlibdeps -O ${binaries}
        WORKING_DIRECTORY ${tree}
        OUTPUT_VARIABLE shlibs
        ERROR_VARIABLE complaints
        RESULT_VARIABLE status
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT shlibs MATCHES "^shlibs:Depends=(.+)$")
        message(FATAL_ERROR "dpkg-shlibdeps on ${binaries} failed (${status}): ${shlibs}${complaints}")
    endif()
    # That the binaries are not in a package's tree yet is expected here.
    string(REPLACE "dpkg-shlibdeps: warning: binaries to analyze should already be installed in their package's directory\n"
           "" complaints "${complaints}")
    if(complaints)
        message("${complaints}")
    endif()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
endif()
