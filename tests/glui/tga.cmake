# Tests of the TGA reader.
if(EXISTS ${PROJECT_SOURCE_DIR}/glui/glui_tga.cpp)
  velmora_test(glui_tga_test SOURCES glui_tga_test.cpp LIBS velmora_glui_image)
endif()
