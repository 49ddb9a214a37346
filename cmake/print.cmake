# Printing without widgets: the painter print surface and PDF pages. The
# command-line tool links it for its PDF reports, the windows through
# mavrel_ui.
add_library(mavrel_print STATIC platform/ui/paintersurface.cpp)
target_include_directories(mavrel_print PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(mavrel_print PUBLIC mavrel_core Qt6::Gui)

target_sources(mavrel-calc PRIVATE tools/report_command.cpp)
target_link_libraries(mavrel-calc PRIVATE mavrel_print)

if(TARGET mavrel_ui)
  target_link_libraries(mavrel_ui PUBLIC mavrel_print)
endif()
