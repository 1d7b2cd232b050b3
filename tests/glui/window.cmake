# Window layer and event translation, in a real window.
velmora_test(glui_window_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/glui_window_test.cpp
  LIBS velmora_render velmora_glui velmora_test_support LABELS gl)
