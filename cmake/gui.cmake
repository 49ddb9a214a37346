# Qt windows: every window and the platform layer go into one static library,
# the program itself is only main() and the resources.

set(MAVREL_UI_SOURCES
  # platform
  platform/ui/twips.cpp
  platform/ui/grid.cpp
  platform/ui/celleditor.cpp
  platform/ui/dialogs.cpp
  platform/ui/appsetup.cpp
  platform/ui/entrybox.cpp
  platform/ui/dialogplace.cpp
  # engine windows
  engine/ui/cowstrip.cpp
  engine/ui/resultgrids.cpp
  engine/ui/frmcowmvs.cpp
  # shell windows
  shell/ui/frmmain.cpp
  shell/ui/frmend.cpp
  shell/ui/frmaboutmvs.cpp
  shell/ui/startup.cpp
  shell/ui/frmsekkei.cpp
  shell/ui/frmini.cpp
  # feeds windows
  feeds/ui/rationgrids.cpp
  feeds/ui/frmfoodedit.cpp
  feeds/ui/frmfoodselect.cpp
  feeds/ui/frmkyuyo.cpp
  feeds/ui/frmkakaku.cpp
  feeds/ui/rationwindows.cpp
  # output windows
  output/ui/printerport.cpp
  output/ui/frmprint.cpp
  output/ui/frmpreview.cpp
  output/ui/printmenu.cpp
  output/ui/toolplace.cpp
  output/ui/frmgraph.cpp
  output/ui/frmhojohyou.cpp
  output/ui/frmclip.cpp
  output/ui/toolwindows.cpp
)

add_library(mavrel_ui STATIC ${MAVREL_UI_SOURCES})
target_include_directories(mavrel_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(mavrel_ui PUBLIC mavrel_core Qt6::Widgets Qt6::PrintSupport)

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/shell/ui/main.cpp AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/resources/mavrel.qrc)
  add_executable(mavrel shell/ui/main.cpp resources/mavrel.qrc)
  target_link_libraries(mavrel PRIVATE mavrel_ui)
endif()

# Help documents beside the program; the artwork generator is run by hand.
if(TARGET mavrel)
  add_custom_command(TARGET mavrel POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/docs/help/mavrel.html ${CMAKE_CURRENT_SOURCE_DIR}/docs/help/mvl.html $<TARGET_FILE_DIR:mavrel>)
endif()
add_executable(mavrel-drawart EXCLUDE_FROM_ALL resources/drawart.cpp)
target_link_libraries(mavrel-drawart PRIVATE Qt6::Gui)
