# Window layer and event translation over freeglut.
list(APPEND GLUI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_event.cpp)
