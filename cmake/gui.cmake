# Qt windows: every window and the platform layer go into one static library,
# the program itself is only main() and the resources.

set(MAVREL_UI_SOURCES
  # platform
  platform/twips.cpp
  platform/grid.cpp
  platform/celleditor.cpp
  platform/dialogs.cpp
  platform/appsetup.cpp
  platform/entrybox.cpp
  platform/dialogplace.cpp
  # engine windows
  engine/cowstrip.cpp
  engine/resultgrids.cpp
  engine/frmcowmvs.cpp
  # shell windows
  shell/frmmain.cpp
  shell/frmend.cpp
  shell/frmaboutmvs.cpp
  shell/startup.cpp
  shell/frmsekkei.cpp
  shell/frmini.cpp
  # feeds windows
  feeds/rationgrids.cpp
  feeds/frmfoodedit.cpp
  feeds/frmfoodselect.cpp
  feeds/frmkyuyo.cpp
  feeds/frmkakaku.cpp
  feeds/rationwindows.cpp
  # output windows
  output/printerport.cpp
  output/frmprint.cpp
  output/frmpreview.cpp
  output/printmenu.cpp
  output/toolplace.cpp
  output/frmgraph.cpp
  output/frmhojohyou.cpp
  output/frmclip.cpp
  output/toolwindows.cpp
)

add_library(mavrel_ui STATIC ${MAVREL_UI_SOURCES})
target_include_directories(mavrel_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(mavrel_ui PUBLIC mavrel_core Qt6::Widgets Qt6::PrintSupport)

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/shell/main.cpp AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/resources/mavrel.qrc)
  add_executable(mavrel shell/main.cpp resources/mavrel.qrc)
  target_link_libraries(mavrel PRIVATE mavrel_ui)
endif()

# Help documents beside the program; the artwork generator is run by hand.
if(TARGET mavrel)
  add_custom_command(TARGET mavrel POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/docs/help/mavrel.html ${CMAKE_CURRENT_SOURCE_DIR}/docs/help/mvl.html $<TARGET_FILE_DIR:mavrel>)
endif()
add_executable(mavrel-drawart EXCLUDE_FROM_ALL resources/drawart.cpp)
target_link_libraries(mavrel-drawart PRIVATE Qt6::Gui)
