# Le livre de textes et la vérification des données de XOLPA.
#
# - xolpa_livre : le compilateur du livre (sources texte -> Xolpa.dir), en
#   mémoire ; xolpa-livre SORTIE.dir DOSSIER_SOURCES, l'outil en ligne de
#   commande. data/CMakeLists.txt s'en sert pour préparer Xolpa.dir.
# - xolpa_verif : la vérification d'un dossier de travail (table des années,
#   livre, images), qui reprend au compilateur la règle des espaces
#   insécables ; xolpa-verif [DOSSIER], l'outil.
#
# À inclure depuis tools/CMakeLists.txt.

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
