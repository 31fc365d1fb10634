# Table des années de XOLPA : l'outil xolpa-annees recalcule data/tabas.dat
# à partir du compte réel des jours, et le test annees_regenere vérifie que
# le fichier livré est, octet pour octet, ce que l'outil produit.
#
# À inclure depuis tools/CMakeLists.txt (enable_testing() doit être appelé
# par le projet pour que le test soit enregistré).

add_executable(xolpa-annees ${CMAKE_CURRENT_LIST_DIR}/xolpa-annees.cpp)
target_link_libraries(xolpa-annees PRIVATE xolpa_engine)

add_test(NAME annees_regenere
    COMMAND ${CMAKE_COMMAND}
        -DOUTIL=$<TARGET_FILE:xolpa-annees>
        -DSORTIE=${CMAKE_CURRENT_BINARY_DIR}/tabas-regeneree.dat
        -DREFERENCE=${PROJECT_SOURCE_DIR}/data/tabas.dat
        -P ${CMAKE_CURRENT_LIST_DIR}/compare_annees.cmake)
