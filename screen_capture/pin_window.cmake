# The pinned window (source/pin/): its arithmetic without windows (zoom steps, the zoom label,
# where the picture lies at a zoom and which of its pixels a point shows, the opacity steps,
# the copy tip's fading, the shadow's pieces and tiling, where it goes when the monitors
# change), and the window itself with its picture, its view, its shadow and the watch for
# display changes. The capture dialog's registry makes the view and the shadow, so it links
# them; its pin ending makes the pin request the window takes.
add_library(pin_window_logic STATIC
  source/pin/pin_zoom.cpp
  source/pin/pin_picture_map.cpp
  source/pin/pin_opacity.cpp
  source/pin/pin_placement.cpp
  source/pin/copy_tip_animation.cpp
  source/pin/shadow_geometry.cpp)
target_include_directories(pin_window_logic PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/source/pin
                           ${CMAKE_CURRENT_SOURCE_DIR}/source/control ${CMAKE_CURRENT_SOURCE_DIR}/source/dialog)
target_link_libraries(pin_window_logic PUBLIC capture_editor_logic)

# The product's web page that the pinned window's "关于(About)" opens: a build setting, empty
# by default (the item is then left out of the menu). Only an http or https address is taken.
set(SCREENSHOT_PRODUCT_URL "" CACHE STRING
    "web page the pinned window's About item opens (http:// or https://); empty: no About item")
if(SCREENSHOT_PRODUCT_URL AND NOT SCREENSHOT_PRODUCT_URL MATCHES "^https?://[^\"\\\\ \t]+$")
  message(FATAL_ERROR "SCREENSHOT_PRODUCT_URL must be an http:// or https:// address without quotes, "
                      "backslashes or blanks: [${SCREENSHOT_PRODUCT_URL}]")
endif()
configure_file(source/pin/pin_settings.h.in ${CMAKE_CURRENT_BINARY_DIR}/pin_settings/pin_settings.h @ONLY)

add_library(pin_window STATIC
  source/pin/pin_picture.cpp
  source/pin/pin_view.cpp
  source/pin/repeating_shadow.cpp
  source/pin/pin_dlg.cpp
  source/pin/pin_dlg_editing.cpp
  source/pin/pin_canvas.cpp
  source/pin/pin_bars.cpp
  source/pin/pin_drawing_window.cpp
  source/pin/pin_from_clipboard.cpp
  source/dialog/display_change_watch.cpp)
target_include_directories(pin_window PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/pin_settings)

# For tests on a screen without a compositor only: the window answers the registered message
# "screenshot.layered_buffer" with the buffer it hands to UpdateLayeredWindow, sent to
# whatever window the asker names. Off by default, and never in a build that ships: any
# program on the desktop could have a pin's picture sent to it. scripts/test.sh turns it on.
option(SCREENSHOT_LAYERED_BUFFER "pinned windows answer \"screenshot.layered_buffer\" (test builds only)" OFF)
if(SCREENSHOT_LAYERED_BUFFER)
  target_sources(pin_window PRIVATE source/pin/layered_buffer_reply.cpp)
  target_compile_definitions(pin_window PRIVATE SCREENSHOT_LAYERED_BUFFER=1)
endif()
if(SCREENSHOT_WIDGET_GEOMETRY)
  target_compile_definitions(pin_window PRIVATE SCREENSHOT_WIDGET_GEOMETRY=1)
endif()
target_link_libraries(pin_window PUBLIC pin_window_logic capture_editor capture_output screen_model soui_toolkit
                      shell32 advapi32)
target_link_libraries(capture_dialog PUBLIC pin_window)
