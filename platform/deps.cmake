# giflib: the GIF encoder of GifWriter (Qt reads GIF but cannot write it).
find_package(GIF QUIET)
if(GIF_FOUND)
  target_link_libraries(platform PUBLIC GIF::GIF)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VC_GIF REQUIRED IMPORTED_TARGET libgif)
  target_link_libraries(platform PUBLIC PkgConfig::VC_GIF)
endif()
# libxcb: the clipboard of another program is read over a connection of its own with a bound
# on the wait (XSelection), where Qt's reader would keep the window from painting for seconds.
if(UNIX AND NOT APPLE)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VC_XCB IMPORTED_TARGET xcb)
  if(VC_XCB_FOUND)
    target_link_libraries(platform PUBLIC PkgConfig::VC_XCB)
    target_compile_definitions(platform PRIVATE VC_HAVE_XCB)
  endif()
endif()
