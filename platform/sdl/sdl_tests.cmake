# platform/sdl/sdl_tests.cmake -- the SDL backend's key translation tests. They need SDL's
# headers but no display, so CI runs them wherever the window executable builds.
if(FERNLEAF_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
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
endif()
