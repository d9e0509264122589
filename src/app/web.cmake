# The browser game: the main flow on the web backend, as a folder of static files, site/ in the
# build folder: the page of web/ and the icons of data/ with stakblok.js and stakblok.wasm, a
# service worker that keeps them for playing offline, and their precompressed forms.
set(webSite ${PROJECT_BINARY_DIR}/site)
set(webPage index.html style.css page.js one_tab.js touch_controls.js gamepads.js updates.js
  sound_worklet.js manifest.webmanifest)
set(webIcons stakblok-16.png stakblok-32.png stakblok-48.png stakblok-64.png stakblok-128.png
  web-192.png stakblok-256.png web-512.png web-maskable-512.png)

add_executable(stakblok-web ${CMAKE_CURRENT_LIST_DIR}/web_main.cpp)
target_link_libraries(stakblok-web PRIVATE stakblok_replay_play stakblok_web)
set_target_properties(stakblok-web PROPERTIES
  OUTPUT_NAME stakblok SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${webSite})
# The page starts the program itself (after the player's first action), keeps the working
# folder in the browser through the file system and IDBFS, and gives the backend its canvas.
target_link_options(stakblok-web PRIVATE
  -lidbfs.js
  -sINVOKE_RUN=0
  -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']")

set(webSources)
foreach(file ${webPage})
  list(APPEND webSources ${PROJECT_SOURCE_DIR}/web/${file})
endforeach()
foreach(file ${webIcons})
  list(APPEND webSources ${PROJECT_SOURCE_DIR}/data/icons/${file})
endforeach()

# Copies the page and the icons, then writes the service worker and the compressed files, each
# time the program or one of them changes.
set(webStamp ${PROJECT_BINARY_DIR}/site.stamp)
set(webFinish ${PROJECT_SOURCE_DIR}/web/finish_site.mjs)
set(webWorker ${PROJECT_SOURCE_DIR}/web/service_worker.js)
add_custom_command(OUTPUT ${webStamp}
  COMMAND ${CMAKE_COMMAND} -E copy ${webSources} ${webSite}
  COMMAND node ${webFinish} ${webSite} ${webWorker}
  COMMAND ${CMAKE_COMMAND} -E touch ${webStamp}
  DEPENDS stakblok-web ${webSources} ${webFinish} ${webWorker})
add_custom_target(stakblok-web-site ALL DEPENDS ${webStamp})
