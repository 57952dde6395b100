# giflib: the GIF encoder of GifWriter (Qt reads GIF but cannot write it).
find_package(GIF QUIET)
if(GIF_FOUND)
  target_link_libraries(platform PUBLIC GIF::GIF)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VC_GIF REQUIRED IMPORTED_TARGET libgif)
  target_link_libraries(platform PUBLIC PkgConfig::VC_GIF)
endif()
