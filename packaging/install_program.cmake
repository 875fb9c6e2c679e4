# How a command joins the package. Every program on the PATH brings its
# manual page (roff source beside the program's code, section 1, installed
# gzip-compressed as Debian expects); a program with a menu entry brings its
# desktop file too.

# lptlab_gzip_file(SOURCE OUTPUT.gz [SUBSTITUTE]): OUTPUT.gz is SOURCE
# compressed at build time the way Debian wants it (best compression, no name
# or time stamp inside); with SUBSTITUTE, @VARIABLE@ in SOURCE becomes the
# variable's value first.
function(lptlab_gzip_file source output)
    cmake_parse_arguments(PARSE_ARGV 2 arg "SUBSTITUTE" "" "")
    string(REGEX REPLACE "\\.gz$" "" plain ${output})
    if(arg_SUBSTITUTE)
        configure_file(${source} ${plain} @ONLY)
    else()
        configure_file(${source} ${plain} COPYONLY)
    endif()
    add_custom_command(OUTPUT ${output}
        COMMAND gzip -9nkf ${plain}
        DEPENDS ${plain}
        VERBATIM)
    get_filename_component(name ${output} NAME)
    string(MAKE_C_IDENTIFIER ${name} target)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# lptlab_install_program(TARGET MANUAL PAGE.1 [DESKTOP_ENTRY FILE.desktop])
# installs TARGET in bin/, its manual page (where @PROJECT_VERSION@ becomes
# the version) in share/man/man1/, and the desktop entry in
# share/applications/. Adds TARGET to LPTLAB_PACKAGED_TARGETS, the
# binaries whose library dependencies the package declares.
function(lptlab_install_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "MANUAL;DESKTOP_ENTRY" "")
    if(NOT arg_MANUAL MATCHES "/${target}\\.1$")
        message(FATAL_ERROR "${target}: a command on the PATH needs its manual page ${target}.1 (MANUAL)")
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION bin)

    set(page ${CMAKE_BINARY_DIR}/man/man1/${target}.1.gz)
    lptlab_gzip_file(${arg_MANUAL} ${page} SUBSTITUTE)
    install(FILES ${page} DESTINATION share/man/man1)

    if(arg_DESKTOP_ENTRY)
        install(FILES ${arg_DESKTOP_ENTRY} DESTINATION share/applications)
    endif()
    set(LPTLAB_PACKAGED_TARGETS ${LPTLAB_PACKAGED_TARGETS} ${target} PARENT_SCOPE)
endfunction()
