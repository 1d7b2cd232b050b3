# Widgets, overlay drawing, texture registry and text.
list(APPEND GLUI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_widget.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_draw.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_texture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_texture_log.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_text_font.cpp)
# Until the TGA reader is in the tree, the registry reports every file as
# unreadable instead of leaving the library unlinkable.
if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/glui_tga.cpp)
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/glui_texture.cpp
    PROPERTIES COMPILE_DEFINITIONS VELMORA_NO_TGA_READER=1)
endif()
