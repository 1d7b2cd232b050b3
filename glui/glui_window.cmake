# Window layer and event translation over freeglut.
list(APPEND GLUI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/glui_event.cpp)
# The display check opens the X display itself before GLUT does; the
# library target is created after this fragment, hence link_libraries.
find_package(X11 REQUIRED)
link_libraries(X11::X11)
# The event translation uses the widget tree's hit tests once it is built.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/glui_widgets.cmake)
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/glui_event.cpp
    PROPERTIES COMPILE_DEFINITIONS VELMORA_HAVE_WIDGETS=1)
endif()
