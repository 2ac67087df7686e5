# Run by CPack before it packs the Debian package: Debian keeps games in /usr/games, so the package
# also names the program there (the program itself stays in /usr/bin, beside which it finds its data).
file(MAKE_DIRECTORY ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games)
file(CREATE_LINK ../bin/glimmet ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games/glimmet SYMBOLIC)
