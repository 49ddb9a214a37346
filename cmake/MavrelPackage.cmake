# The Debian package, made by CPack from the install rules (scripts/package).
# Depends: what dpkg-shlibdeps finds for the programs' shared libraries (Qt,
# the solver libraries, ...) plus what Qt loads only at run time: the
# platform plugins, Qt's Japanese texts and the font that stands in for the
# forms' fixed-pitch font.
set(MAVREL_MAINTAINER "The MAVREL developers <maintainers@mavrel.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mavrel)
set(CPACK_PACKAGE_VENDOR "The MAVREL developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design and check the daily feed ration of a dairy cow")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_MAVREL_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/MavrelStripComment.cmake)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MAVREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-ipafont-gothic")
# The Help menu hands its pages to the desktop's browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description below the summary (CPack indents it).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "MAVREL designs and checks the daily feed ration of one dairy cow. Describe
the cow (body weight, parity, milk yield, milk fat, lactation and pregnancy
stage), put up to twenty feeds from the feed list into the ration with the
kilograms fed per day, and MAVREL shows at once what the cow needs, what the
ration supplies and how well it covers the need: dry matter, protein,
energy, calcium and phosphorus, with auxiliary indices, the ration as one
mixed feed and its cost. It keeps feed lists, numbered ration designs and
side-by-side comparisons in files, and prints reports.
.
The user interface is Japanese. The package holds the program (mavrel),
the command-line evaluator (mavrel-calc), the help, a menu entry and the
file types of its design (*.mvp), feed (*.mvf) and clip (*.mvc) files.")

include(CPack)
