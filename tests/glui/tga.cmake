# Tests of the TGA reader.
velmora_test(glui_tga_test SOURCES glui_tga_test.cpp LIBS velmora_glui_image)
