# platform/web/web.cmake -- the editor in a web page: the editor's code with the web backend,
# compiled by emscripten into fernleaf-spriter.js and .wasm beside our own page. Included by the
# top-level CMakeLists.txt in place of the desktop targets when the compiler is emscripten.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/platform/web)
# One configuration, optimised but not to the last byte, so the build stays quick in CI.
set(WEB_OPT -O2 -g0)

file(GLOB WEB_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/hw/*.cpp ${CMAKE_SOURCE_DIR}/gfx/*.cpp
  ${CMAKE_SOURCE_DIR}/sprite/*.cpp ${CMAKE_SOURCE_DIR}/files/*.cpp
  ${CMAKE_SOURCE_DIR}/editor/*.cpp ${CMAKE_SOURCE_DIR}/intro/*.cpp)
# The page takes no shots: the PNG writer and its libpng stay out.
list(REMOVE_ITEM WEB_CORE_SOURCES ${CMAKE_SOURCE_DIR}/hw/png_writer.cpp)
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS ${WEB_DIR}/*.cpp)

# The intro's artwork, drawn by our own tool (run under node) and packed into the page.
set(WEB_INTRO_DIR ${CMAKE_BINARY_DIR}/intro)
set(WEB_INTRO_FILES fernleaf.pcx dog1.tvn dog2.tvn wal.tvn press.tvn hungry.tvn made.tvn
  director.tvn zzz.tvn)
# The repository's package.json makes .js files ES modules for node; emscripten's output for
# node is a CommonJS script, so the build folder says so for the files in it.
file(WRITE ${CMAKE_BINARY_DIR}/package.json "{ \"type\": \"commonjs\" }\n")
add_executable(make_intro_art ${CMAKE_SOURCE_DIR}/tools/make_intro_art.cpp
  ${CMAKE_SOURCE_DIR}/files/pcx_writer.cpp ${CMAKE_SOURCE_DIR}/files/pcx_header.cpp)
target_include_directories(make_intro_art PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(make_intro_art PRIVATE ${WEB_OPT})
target_link_options(make_intro_art PRIVATE ${WEB_OPT} -sNODERAWFS=1 -sSINGLE_FILE=1
  -sENVIRONMENT=node)
list(TRANSFORM WEB_INTRO_FILES PREPEND ${WEB_INTRO_DIR}/ OUTPUT_VARIABLE WEB_INTRO_OUTPUTS)
add_custom_command(OUTPUT ${WEB_INTRO_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_INTRO_DIR}
  COMMAND node $<TARGET_FILE:make_intro_art> ${WEB_INTRO_DIR}
  DEPENDS make_intro_art
  COMMENT "Drawing the intro's artwork")
add_custom_target(web_intro_art DEPENDS ${WEB_INTRO_OUTPUTS})

set(WEB_EMBED "")
foreach(name ${WEB_INTRO_FILES})
  list(APPEND WEB_EMBED "--embed-file=${WEB_INTRO_DIR}/${name}@/intro/${name}")
endforeach()

add_executable(fernleaf-spriter ${CMAKE_SOURCE_DIR}/app/main.cpp ${WEB_CORE_SOURCES}
  ${WEB_BACKEND_SOURCES})
target_include_directories(fernleaf-spriter PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(fernleaf-spriter PRIVATE ${WEB_OPT})
# ASYNCIFY lets every waiting loop hand the processor back to the browser from where it waits.
target_link_options(fernleaf-spriter PRIVATE ${WEB_OPT}
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
  -sENVIRONMENT=web --pre-js=${WEB_DIR}/web_fit.js --pre-js=${WEB_DIR}/web_folder.js
  --pre-js=${WEB_DIR}/web_page.js ${WEB_EMBED})
set_target_properties(fernleaf-spriter PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${WEB_DIR}/web_fit.js;${WEB_DIR}/web_folder.js;${WEB_DIR}/web_page.js;${WEB_INTRO_OUTPUTS}")
add_dependencies(fernleaf-spriter web_intro_art)

add_custom_command(TARGET fernleaf-spriter POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_DIR}/fernleaf-spriter.html
    ${CMAKE_BINARY_DIR}/fernleaf-spriter.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_DIR}/index.html
    ${CMAKE_BINARY_DIR}/index.html)

# The page's picture decoder and the browser libraries it imports, from node_modules (npm ci).
# omggif and image-q are CommonJS files: each is wrapped into a module once, here.
set(WEB_NODE_MODULES ${CMAKE_SOURCE_DIR}/node_modules)
if(NOT EXISTS ${WEB_NODE_MODULES}/fast-png/lib/index.js)
  message(FATAL_ERROR "The page's npm packages are missing: run npm ci (tools/web_build.sh does)")
endif()
set(WEB_LIB ${CMAKE_BINARY_DIR}/lib)
file(REMOVE_RECURSE ${WEB_LIB})
file(COPY ${WEB_NODE_MODULES}/fast-png/lib/ DESTINATION ${WEB_LIB}/fast-png FILES_MATCHING
  PATTERN "*.js")
file(COPY ${WEB_NODE_MODULES}/iobuffer/lib/ DESTINATION ${WEB_LIB}/iobuffer FILES_MATCHING
  PATTERN "*.js")
file(COPY ${WEB_NODE_MODULES}/fflate/esm/browser.js DESTINATION ${WEB_LIB}/fflate)
# The decoder also runs in a Worker, where no import map reaches: fast-png's own imports name
# the files beside it.
file(GLOB WEB_FAST_PNG_FILES ${WEB_LIB}/fast-png/*.js)
foreach(file ${WEB_FAST_PNG_FILES})
  file(READ ${file} WEB_TEXT)
  string(REPLACE "from 'fflate'" "from '../fflate/browser.js'" WEB_TEXT "${WEB_TEXT}")
  string(REPLACE "from 'iobuffer'" "from '../iobuffer/iobuffer.js'" WEB_TEXT "${WEB_TEXT}")
  file(WRITE ${file} "${WEB_TEXT}")
endforeach()
file(READ ${WEB_NODE_MODULES}/omggif/omggif.js WEB_OMGGIF)
file(WRITE ${WEB_LIB}/omggif.mjs "const exports = {};\n${WEB_OMGGIF}\nexport {GifReader, GifReaderLZWOutputIndexStream, GifWriter};\n")
file(READ ${WEB_NODE_MODULES}/image-q/dist/cjs/image-q.cjs WEB_IMAGE_Q)
file(WRITE ${WEB_LIB}/image-q.mjs "const module = {exports: {}};\n${WEB_IMAGE_Q}\nexport default module.exports;\n")
configure_file(${WEB_DIR}/web_pictures.mjs ${CMAKE_BINARY_DIR}/web_pictures.mjs COPYONLY)
configure_file(${WEB_DIR}/web_picture_worker.mjs ${CMAKE_BINARY_DIR}/web_picture_worker.mjs
  COPYONLY)


# The sprite tool built into the page for its export buttons: the tool's own commands on the
# page's memory file system, with the page's PNG and GIF libraries in place of libpng and
# giflib (tools/sprite_tool/web/). The header-only libraries it uses come from Debian's
# /usr/include, each through a folder of its own so that no other system header is seen.
set(WEB_TOOL_INCLUDE ${CMAKE_BINARY_DIR}/tool_include)
file(MAKE_DIRECTORY ${WEB_TOOL_INCLUDE})
foreach(library nlohmann stb)
  if(NOT EXISTS ${WEB_TOOL_INCLUDE}/${library})
    file(CREATE_LINK /usr/include/${library} ${WEB_TOOL_INCLUDE}/${library} SYMBOLIC)
  endif()
endforeach()
file(GLOB WEB_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/sprite_tool/*.cpp
  ${CMAKE_SOURCE_DIR}/tools/sprite_tool/web/*.cpp)
list(REMOVE_ITEM WEB_TOOL_SOURCES ${CMAKE_SOURCE_DIR}/tools/sprite_tool/png_io.cpp
  ${CMAKE_SOURCE_DIR}/tools/sprite_tool/gif_writer.cpp
  ${CMAKE_SOURCE_DIR}/tools/sprite_tool/webp_writer.cpp)
file(GLOB WEB_TOOL_FORMATS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/files/*.cpp
  ${CMAKE_SOURCE_DIR}/sprite/*.cpp)
add_executable(fernleaf-sprite ${WEB_TOOL_SOURCES} ${WEB_TOOL_FORMATS}
  ${CMAKE_SOURCE_DIR}/hw/role_colours.cpp ${CMAKE_SOURCE_DIR}/hw/picture_decoder.cpp
  ${CMAKE_SOURCE_DIR}/hw/file_bytes.cpp)
target_include_directories(fernleaf-sprite PRIVATE ${CMAKE_SOURCE_DIR})
target_include_directories(fernleaf-sprite SYSTEM PRIVATE ${WEB_TOOL_INCLUDE})
target_compile_options(fernleaf-sprite PRIVATE ${WEB_OPT} -fexceptions)
# A module the page instantiates for each run, as a command line runs the tool once.
target_link_options(fernleaf-sprite PRIVATE ${WEB_OPT} -fexceptions -sMODULARIZE=1
  -sEXPORT_ES6=1 -sEXPORT_NAME=createSpriteTool -sINVOKE_RUN=0 -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']")
set_target_properties(fernleaf-sprite PROPERTIES SUFFIX ".mjs")
configure_file(${WEB_DIR}/web_export.mjs ${CMAKE_BINARY_DIR}/web_export.mjs COPYONLY)
