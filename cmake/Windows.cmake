# Windows only (MinGW-w64 with MSYS2's Qt 6): the version resource the program reads its
# version from. See README, "Windows build".
enable_language(RC)
configure_file(${CMAKE_SOURCE_DIR}/resources/windows/qelvano.rc.in ${CMAKE_BINARY_DIR}/windows/qelvano.rc @ONLY)
foreach(program qelvano qelvano-cli)
  if(TARGET ${program})
    target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/windows/qelvano.rc)
  endif()
endforeach()
if(TARGET qelvano)
  # A window program: no console window of its own.
  set_target_properties(qelvano PROPERTIES WIN32_EXECUTABLE ON)
endif()
