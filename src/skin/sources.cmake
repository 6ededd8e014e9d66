list(APPEND LAUNCHER_PORTABLE_SOURCES
  src/skin/png_decode.cpp
  src/skin/strip_faces.cpp
)
list(APPEND LAUNCHER_WIN_SOURCES
  src/skin/art_cache.cpp
  src/skin/art_text.cpp
  src/skin/art_warmup.cpp
  src/skin/bitmap_paint.cpp
  src/skin/ready_face.cpp
  src/skin/gdiplus_png.cpp
  src/skin/layered_skin.cpp
  src/skin/layered_tool.cpp
  src/skin/opaque_pixels.cpp
  src/skin/png_button.cpp
)
