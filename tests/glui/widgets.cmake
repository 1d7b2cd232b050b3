# Widget tree, overlay drawing, texture registry and text.
if(TARGET velmora_glui)
  velmora_test(glui_widget_test SOURCES glui_widget_test.cpp
    LIBS velmora_glui velmora_script velmora_test_support)
endif()
