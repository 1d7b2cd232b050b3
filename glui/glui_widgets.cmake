# Widgets, overlay drawing, texture registry and text.
list(APPEND GLUI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_widget.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_draw.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_texture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_texture_log.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_text_font.cpp)
