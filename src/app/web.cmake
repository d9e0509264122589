# The browser game: the main flow on the web backend, as a folder of static files, site/ in the
# build folder: the page of web/ with stakblok.js and stakblok.wasm.
set(webSite ${PROJECT_BINARY_DIR}/site)
set(webPage index.html style.css page.js)

add_executable(stakblok-web ${CMAKE_CURRENT_LIST_DIR}/web_main.cpp)
target_link_libraries(stakblok-web PRIVATE stakblok_recorded stakblok_shell stakblok_web)
set_target_properties(stakblok-web PROPERTIES
  OUTPUT_NAME stakblok SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${webSite})
# The page starts the program itself (after the first key), keeps the working folder in the
# browser through the file system and IDBFS, and gives the backend its canvas.
target_link_options(stakblok-web PRIVATE
  -lidbfs.js
  -sINVOKE_RUN=0
  -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']")

foreach(file ${webPage})
  list(APPEND webPageFiles ${webSite}/${file})
  add_custom_command(OUTPUT ${webSite}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${file} ${webSite}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${file})
endforeach()
add_custom_target(stakblok-web-page ALL DEPENDS ${webPageFiles})
add_dependencies(stakblok-web stakblok-web-page)
