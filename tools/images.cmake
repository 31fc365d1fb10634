# The pictures of XOLPA: the SVG drawings of data/images are rendered as JPEG
# into the stage folder ${XOLPA_STAGE_DIR} by the tool xolpa-images.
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

# Each entry: name:width:height
set(xolpa_image_specs)
foreach(sign 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20)
    list(APPEND xolpa_image_specs "i${sign}:180:234")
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
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${XOLPA_STAGE_DIR}
        COMMAND xolpa-images ${source} ${output} ${width} ${height}
        DEPENDS ${source} xolpa-images
        COMMENT "Rendu de l'image ${name}.jpg"
        VERBATIM)
    list(APPEND xolpa_image_outputs ${output})
endforeach()

add_custom_target(images ALL DEPENDS ${xolpa_image_outputs})
