# -DKELVORIN_SYSTEM_FONT=PATH: the game reads its font from PATH at start-up
# (a distribution's own DejaVu Sans) instead of building media/font.ttf in.
# The catalogue keeps its font slot, filled with an empty file, so the media
# stay registered in the same order.
set(KELVORIN_SYSTEM_FONT "" CACHE FILEPATH
  "Read the font from this file at start-up instead of building media/font.ttf in")
set(KELVORIN_FONT_FILE ${CMAKE_SOURCE_DIR}/media/font.ttf)
if(KELVORIN_SYSTEM_FONT)
  if(NOT IS_ABSOLUTE "${KELVORIN_SYSTEM_FONT}")
    message(FATAL_ERROR "KELVORIN_SYSTEM_FONT must be an absolute path")
  endif()
  set(KELVORIN_FONT_FILE ${CMAKE_BINARY_DIR}/generated/no-font)
  if(NOT EXISTS ${KELVORIN_FONT_FILE})
    file(WRITE ${KELVORIN_FONT_FILE} "")
  endif()
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/core/system_font.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS "KELVORIN_SYSTEM_FONT=\"${KELVORIN_SYSTEM_FONT}\"")
  message(STATUS "The font is read at start-up from ${KELVORIN_SYSTEM_FONT}")
endif()
