# Widgets, overlay drawing, texture registry, text, text boxes and hover.
list(APPEND GLUI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_widget.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_draw.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_texture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_texture_log.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_text_font.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_text_box.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_hover.cpp)
