# The text book and the data check of XOLPA.
#
# - xolpa_livre: the book compiler (text sources -> Xolpa.dir), in memory;
#   xolpa-livre SORTIE.dir DOSSIER_SOURCES, the command-line tool.
#   data/CMakeLists.txt uses it to make Xolpa.dir.
# - xolpa_verif: the check of a working folder (year table, book, pictures),
#   which takes the typography rules from the compiler;
#   xolpa-verif [DOSSIER], the tool.
#
# Included from tools/CMakeLists.txt.

add_library(xolpa_livre STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bookcompiler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bookcompiler.h)
target_include_directories(xolpa_livre PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(xolpa_livre PUBLIC xolpa_engine)

add_executable(xolpa-livre ${CMAKE_CURRENT_LIST_DIR}/xolpa-livre.cpp)
target_link_libraries(xolpa-livre PRIVATE xolpa_livre)

add_library(xolpa_verif STATIC
    ${CMAKE_CURRENT_LIST_DIR}/datacheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datacheck.h)
target_include_directories(xolpa_verif PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(xolpa_verif PUBLIC xolpa_engine PRIVATE xolpa_livre)

add_executable(xolpa-verif ${CMAKE_CURRENT_LIST_DIR}/xolpa-verif.cpp)
target_link_libraries(xolpa-verif PRIVATE xolpa_verif)
