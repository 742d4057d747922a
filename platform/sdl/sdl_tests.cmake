# platform/sdl/sdl_tests.cmake -- the SDL backend's tests: key translation, picture scaling, the
# window's drawing and mouse, and the window executable's command line and drops on SDL's dummy
# video driver. None needs a display, so CI runs them wherever the window executable builds.
if(FERNLEAF_TESTS AND GTest_FOUND)
  add_executable(sdl_keys_test ${CMAKE_SOURCE_DIR}/tests/sdl/sdl_keys_test.cpp
    ${CMAKE_SOURCE_DIR}/platform/sdl/sdl_keys.cpp ${CMAKE_SOURCE_DIR}/hw/key_names.cpp)
  target_include_directories(sdl_keys_test PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(sdl_keys_test PRIVATE PkgConfig::SDL2 GTest::gtest GTest::gtest_main)
  gtest_discover_tests(sdl_keys_test DISCOVERY_TIMEOUT 60)
  # The page's keys are checked against the window's, key by key.
  add_executable(web_keys_test ${CMAKE_SOURCE_DIR}/tests/sdl/web_keys_test.cpp
    ${CMAKE_SOURCE_DIR}/platform/web/web_keys.cpp ${CMAKE_SOURCE_DIR}/platform/sdl/sdl_keys.cpp
    ${CMAKE_SOURCE_DIR}/hw/key_names.cpp)
  target_include_directories(web_keys_test PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(web_keys_test PRIVATE PkgConfig::SDL2 GTest::gtest GTest::gtest_main)
  gtest_discover_tests(web_keys_test DISCOVERY_TIMEOUT 60)

  add_executable(sdl_picture_test ${CMAKE_SOURCE_DIR}/tests/sdl/sdl_picture_test.cpp)
  target_include_directories(sdl_picture_test PRIVATE ${CMAKE_SOURCE_DIR})
  pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
  # libjpeg writes the progressive JPEGs that SDL2_image cannot.
  pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
  target_link_libraries(sdl_picture_test PRIVATE fernleaf_core fernleaf_sdl GTest::gtest
    GTest::gtest_main PkgConfig::WEBP PkgConfig::JPEG)
  gtest_discover_tests(sdl_picture_test DISCOVERY_TIMEOUT 60)

  add_executable(sdl_window_test ${CMAKE_SOURCE_DIR}/tests/sdl/sdl_window_test.cpp)
  target_include_directories(sdl_window_test PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(sdl_window_test PRIVATE fernleaf_core fernleaf_sdl GTest::gtest
    GTest::gtest_main)
  target_compile_definitions(sdl_window_test PRIVATE
    FERNLEAF_WINDOW_EXE="$<TARGET_FILE:fernleaf-spriter>")
  add_dependencies(sdl_window_test fernleaf-spriter)
  gtest_discover_tests(sdl_window_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

  # The window ended from outside, under a virtual X server of its own (Xvfb, xdotool).
  add_test(NAME WindowFromOutside.DestroyedOrSignalledEndsThroughTheShutdown
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/sdl/window_from_outside_test.sh
      $<TARGET_FILE:fernleaf-spriter>)
  set_tests_properties(WindowFromOutside.DestroyedOrSignalledEndsThroughTheShutdown
    PROPERTIES TIMEOUT 180)

  add_executable(picture_scaler_test ${CMAKE_SOURCE_DIR}/tests/sdl/picture_scaler_test.cpp
    ${CMAKE_SOURCE_DIR}/platform/sdl/picture_scaler.cpp)
  target_include_directories(picture_scaler_test PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(picture_scaler_test PRIVATE GTest::gtest GTest::gtest_main)
  gtest_discover_tests(picture_scaler_test DISCOVERY_TIMEOUT 60)
  add_executable(sdl_display_test ${CMAKE_SOURCE_DIR}/tests/sdl/sdl_display_test.cpp)
  target_link_libraries(sdl_display_test PRIVATE fernleaf_core fernleaf_sdl GTest::gtest
    GTest::gtest_main)
  gtest_discover_tests(sdl_display_test DISCOVERY_TIMEOUT 60)
  add_executable(sdl_pointer_test ${CMAKE_SOURCE_DIR}/tests/sdl/sdl_pointer_test.cpp)
  target_include_directories(sdl_pointer_test PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(sdl_pointer_test PRIVATE fernleaf_core fernleaf_sdl GTest::gtest
    GTest::gtest_main)
  gtest_discover_tests(sdl_pointer_test DISCOVERY_TIMEOUT 60)
endif()
