# Read by cpack: each package's dependencies on shared libraries, found by
# dpkg-shlibdeps in its own built binaries, ahead of the ones named by hand.
if(CPACK_GENERATOR STREQUAL "DEB")
    # dpkg-shlibdeps wants to run in a source tree: an empty debian/control is enough.
    set(tree ${CPACK_LPTLAB_SHLIBDEPS_TREE})
    file(WRITE ${tree}/debian/control "")
    foreach(component PROGRAM LIBRARY)
        string(TOLOWER ${component} lower)
        file(STRINGS ${CPACK_LPTLAB_PACKAGED_BINARIES_DIR}/packaged_binaries_${lower}.txt binaries)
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
        if(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS)
            set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_${component}_PACKAGE_DEPENDS}")
        else()
            set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
        endif()
    endforeach()
endif()
