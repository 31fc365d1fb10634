# The pictures of XOLPA: the SVG drawings of data/images are rendered as JPEG
# into the stage folder ${XOLPA_STAGE_DIR} by the tool xolpa-images, each
# twice: NAME.jpg at its size and NAME@2x.jpg at twice its size, for screens
# of twice the density (toolkit::loadPicture chooses). The global property
# XOLPA_IMAGE_FILES names every file made, for the installation.
#
# Included from tools/CMakeLists.txt, once XOLPA_STAGE_DIR is set.

find_package(Qt6 REQUIRED COMPONENTS Gui Svg)

add_executable(xolpa-images ${CMAKE_CURRENT_LIST_DIR}/xolpa-images.cpp)
target_compile_features(xolpa-images PRIVATE cxx_std_20)
target_link_libraries(xolpa-images PRIVATE Qt6::Gui Qt6::Svg)

if(NOT XOLPA_STAGE_DIR)
    message(FATAL_ERROR "XOLPA_STAGE_DIR doit être défini avant d'inclure images.cmake")
endif()

set(XOLPA_IMAGES_SOURCE_DIR ${PROJECT_SOURCE_DIR}/data/images)

# Each entry: name:width:height. The sign pictures have the aspect of the
# display's picture box (1935 x 2700 twips, 129:180), which shows them
# stretched; their drawings have it too.
set(xolpa_image_specs)
foreach(sign 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20)
    list(APPEND xolpa_image_specs "i${sign}:172:240")
endforeach()
list(APPEND xolpa_image_specs
    "banniere:98:296"
    "fond:550:450"
    "defaut:180:234")

set(xolpa_image_outputs)
foreach(entry IN LISTS xolpa_image_specs)
    string(REPLACE ":" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 width)
    list(GET fields 2 height)
    set(source ${XOLPA_IMAGES_SOURCE_DIR}/${name}.svg)
    set(output ${XOLPA_STAGE_DIR}/${name}.jpg)
    set(output2x ${XOLPA_STAGE_DIR}/${name}@2x.jpg)
    math(EXPR width2x "2 * ${width}")
    math(EXPR height2x "2 * ${height}")
    add_custom_command(
        OUTPUT ${output} ${output2x}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${XOLPA_STAGE_DIR}
        COMMAND xolpa-images ${source} ${output} ${width} ${height}
        COMMAND xolpa-images ${source} ${output2x} ${width2x} ${height2x}
        DEPENDS ${source} xolpa-images
        COMMENT "Rendu de l'image ${name}.jpg et de ${name}@2x.jpg"
        VERBATIM)
    list(APPEND xolpa_image_outputs ${output} ${output2x})
endforeach()
set_property(GLOBAL PROPERTY XOLPA_IMAGE_FILES ${xolpa_image_outputs})

add_custom_target(images ALL DEPENDS ${xolpa_image_outputs})
