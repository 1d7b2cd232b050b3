# Widget tree, overlay drawing, texture registry and text.
set(GLUI_WIDGET_TEST_LIBS velmora_glui velmora_script velmora_test_support)
velmora_test(glui_widget_test SOURCES glui_widget_test.cpp LIBS ${GLUI_WIDGET_TEST_LIBS})
velmora_test(glui_widget_draw_test SOURCES glui_widget_draw_test.cpp
  LIBS ${GLUI_WIDGET_TEST_LIBS} LABELS gl)
velmora_test(glui_texture_test SOURCES glui_texture_test.cpp
  LIBS ${GLUI_WIDGET_TEST_LIBS} LABELS gl)
velmora_test(glui_text_test SOURCES glui_text_test.cpp LIBS ${GLUI_WIDGET_TEST_LIBS} LABELS gl)
