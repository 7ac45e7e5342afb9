# Installing the program (cmake --install BUILD --prefix DIR): the program in bin, its
# assets in share/embercity/assets, a desktop entry and the icon in their standard places.
include(GNUInstallDirs)

set(EMBER_ASSETS_DESTINATION ${CMAKE_INSTALL_DATADIR}/embercity/assets)

# The program looks for its assets beside itself first (an installed copy: the path from
# its folder to theirs), then in the source tree (a build folder's copy).
function(ember_install_program target)
  file(RELATIVE_PATH _assets "/${CMAKE_INSTALL_BINDIR}" "/${EMBER_ASSETS_DESTINATION}")
  target_compile_definitions(${target} PRIVATE
    EMBER_INSTALLED_ASSETS="${_assets}" EMBER_DEFAULT_ASSETS="${CMAKE_SOURCE_DIR}/assets")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${EMBER_ASSETS_DESTINATION})
  set(_icon ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/embercity.png DESTINATION ${_icon})
  # The entry names the program and the icon where they were installed, which is known
  # only at install time (--prefix).
  install(CODE "
    set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(READ \"${CMAKE_SOURCE_DIR}/desktop/embercity.desktop.in\" _entry)
    string(REPLACE \"@EMBERCITY_BINARY@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/embercity\" _entry \"\${_entry}\")
    string(REPLACE \"@EMBERCITY_ICON@\" \"\${CMAKE_INSTALL_PREFIX}/${_icon}/embercity.png\" _entry \"\${_entry}\")
    message(STATUS \"Installing: \${_root}/${CMAKE_INSTALL_DATADIR}/applications/embercity.desktop\")
    file(WRITE \"\${_root}/${CMAKE_INSTALL_DATADIR}/applications/embercity.desktop\" \"\${_entry}\")
  ")
  # Installs into a temporary prefix and runs the installed copy from elsewhere.
  add_test(NAME install COMMAND ${CMAKE_SOURCE_DIR}/tests/install.sh ${CMAKE_BINARY_DIR})
endfunction()
