# The port-access library as a public library: libvalmire1 (the library by
# its SONAME), libvalmire-dev (header, link, pkg-config file, manual page,
# examples) and python3-valmire (the Python module). Included from
# packaging/CMakeLists.txt.
set(examples_folder share/doc/libvalmire-dev/examples)

install(TARGETS VALMIRE
    LIBRARY DESTINATION ${LPTLAB_SYSTEM_LIBRARY_FOLDER} COMPONENT library
    NAMELINK_COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/valmire/include/valmire.h DESTINATION include COMPONENT development)

# The pkg-config file names the packaged layout under /usr.
set(VALMIRE_PC_PREFIX /usr)
configure_file(${PROJECT_SOURCE_DIR}/valmire/valmire.pc.in ${CMAKE_CURRENT_BINARY_DIR}/valmire.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/valmire.pc
    DESTINATION ${LPTLAB_SYSTEM_LIBRARY_FOLDER}/pkgconfig COMPONENT development)

lptlab_gzip_file(${PROJECT_SOURCE_DIR}/valmire/valmire.3 ${CMAKE_BINARY_DIR}/man/man3/valmire.3.gz SUBSTITUTE)
install(FILES ${CMAKE_BINARY_DIR}/man/man3/valmire.3.gz DESTINATION share/man/man3 COMPONENT development)

set(examples ${PROJECT_SOURCE_DIR}/examples)
install(FILES
        ${examples}/count_leds.c ${examples}/copy_switches.c ${examples}/send_byte.c ${examples}/lcd_hello.c
        ${examples}/count_leds.py ${examples}/copy_switches.py ${examples}/send_byte.py ${examples}/lcd_hello.py
        ${examples}/step_motor.c ${examples}/step_motor.py
        ${examples}/print_text.c ${examples}/print_text.py
        ${examples}/count_digit.c ${examples}/show_number.c
        ${examples}/count_digit.py ${examples}/show_number.py
    DESTINATION ${examples_folder} COMPONENT development)

install(FILES ${PROJECT_SOURCE_DIR}/python/valmire/__init__.py
    DESTINATION lib/python3/dist-packages/valmire COMPONENT python)
# The module's manual page, valmire(7): its pins by name, with an example.
lptlab_gzip_file(${PROJECT_SOURCE_DIR}/python/valmire.7 ${CMAKE_BINARY_DIR}/man/man7/valmire.7.gz SUBSTITUTE)
install(FILES ${CMAKE_BINARY_DIR}/man/man7/valmire.7.gz DESTINATION share/man/man7 COMPONENT python)

set(library_control_files
    ${CMAKE_CURRENT_SOURCE_DIR}/libvalmire1/shlibs
    ${CMAKE_CURRENT_SOURCE_DIR}/libvalmire1/symbols
    ${CMAKE_CURRENT_SOURCE_DIR}/libvalmire1/triggers)
