# The fuzz targets and the libraries each needs; read by fuzz/CMakeLists.txt
# (libFuzzer builds) and tests/hardening/CMakeLists.txt (replay of the seeds
# and past crash inputs in every build).
set(VELMORA_FUZZ_TARGETS)
macro(velmora_fuzz_target name)
  list(APPEND VELMORA_FUZZ_TARGETS ${name})
  set(VELMORA_FUZZ_LIBS_${name} ${ARGN})
endmacro()
velmora_fuzz_target(linescript velmora_script)
velmora_fuzz_target(tga velmora_image)
velmora_fuzz_target(model velmora_model)
velmora_fuzz_target(model_diff velmora_model)
velmora_fuzz_target(kit velmora_kit)
velmora_fuzz_target(progress velmora_app_base)
velmora_fuzz_target(wav velmora_platform velmora_script)
