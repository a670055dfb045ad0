# The system libraries, as imported targets. tools/setup installs them.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GIF REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(ICU REQUIRED QUIET IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(Zlib REQUIRED QUIET IMPORTED_TARGET zlib)
pkg_check_modules(FFI REQUIRED QUIET IMPORTED_TARGET libffi)
pkg_check_modules(Images REQUIRED QUIET IMPORTED_TARGET libpng libjpeg lcms2)
pkg_check_modules(PNG REQUIRED QUIET IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED QUIET IMPORTED_TARGET libjpeg)
pkg_check_modules(LCMS REQUIRED QUIET IMPORTED_TARGET lcms2)
pkg_check_modules(PCRE REQUIRED QUIET IMPORTED_TARGET libpcre2-16)
pkg_check_modules(Crypto REQUIRED QUIET IMPORTED_TARGET openssl nettle)
pkg_check_modules(Pixman REQUIRED QUIET IMPORTED_TARGET pixman-1)
pkg_check_modules(Text REQUIRED QUIET IMPORTED_TARGET pangoft2 harfbuzz freetype2 fontconfig)
pkg_check_modules(Cairo REQUIRED QUIET IMPORTED_TARGET cairo pangocairo)
pkg_check_modules(CairoPDF REQUIRED QUIET IMPORTED_TARGET cairo-pdf cairo-ft fontconfig)
# CUPS ships no pkg-config file on Debian; CMake finds it by its header and library.
find_package(Cups REQUIRED)
pkg_check_modules(GTK REQUIRED QUIET IMPORTED_TARGET gtk+-x11-3.0 gtk+-unix-print-3.0 x11)
pkg_check_modules(CURL REQUIRED QUIET IMPORTED_TARGET libcurl)
pkg_check_modules(GStreamer REQUIRED QUIET IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0)
pkg_check_modules(Avahi REQUIRED QUIET IMPORTED_TARGET avahi-client)
pkg_check_modules(Plist REQUIRED QUIET IMPORTED_TARGET libplist-2.0)
pkg_check_modules(Poppler REQUIRED QUIET IMPORTED_TARGET poppler-glib)
pkg_check_modules(JavaScriptCore REQUIRED QUIET IMPORTED_TARGET javascriptcoregtk-4.1)
pkg_check_modules(WebKit REQUIRED QUIET IMPORTED_TARGET webkit2gtk-4.1)
# The desktop's services over D-Bus, and pictures decoded and scaled without a display, for the device externals.
pkg_check_modules(GIO REQUIRED QUIET IMPORTED_TARGET gio-2.0)
pkg_check_modules(PixBuf REQUIRED QUIET IMPORTED_TARGET gdk-pixbuf-2.0)
# Geodesics on the ellipsoid, and the JSON of geocoding services, for the location external.
pkg_check_modules(GeographicLib REQUIRED QUIET IMPORTED_TARGET geographiclib)
pkg_check_modules(JsonGlib REQUIRED QUIET IMPORTED_TARGET json-glib-1.0)
pkg_check_modules(Secret REQUIRED QUIET IMPORTED_TARGET libsecret-1)
# The XML answers of the cloud services, for the AWS external.
pkg_check_modules(XML REQUIRED QUIET IMPORTED_TARGET libxml-2.0)
# Tags of sound and video files, for the media library external.
pkg_check_modules(GStreamerTags REQUIRED QUIET IMPORTED_TARGET gstreamer-pbutils-1.0)
# Barcodes read from pictures and camera frames, for the barcode scanner external.
pkg_check_modules(ZXing REQUIRED QUIET IMPORTED_TARGET zxing)

# Links the archives of a pkg-config target's libraries in place of their shared forms, where the system has them. Each
# shared library costs its loading and its symbol bindings at every start of the program, and the cryptography
# libraries bind all of their symbols as they load.
function(zk_link_statically target)
    get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
    set(linked)
    foreach(library IN LISTS libraries)
        string(REGEX REPLACE "\\.so$" ".a" archive "${library}")
        if(NOT EXISTS "${archive}")
            set(archive "${library}")
        endif()
        list(APPEND linked "${archive}")
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${linked};Threads::Threads;${CMAKE_DL_LIBS}")
endfunction()

zk_link_statically(PkgConfig::Crypto)
zk_link_statically(PkgConfig::PCRE)
zk_link_statically(PkgConfig::Pixman)

find_path(AGG_INCLUDE_DIR agg_basics.h PATH_SUFFIXES agg2 REQUIRED)
find_library(AGG_LIBRARY agg_pic REQUIRED)
add_library(AGG::AGG UNKNOWN IMPORTED)
set_target_properties(AGG::AGG PROPERTIES IMPORTED_LOCATION ${AGG_LIBRARY}
                                          INTERFACE_INCLUDE_DIRECTORIES ${AGG_INCLUDE_DIR})
