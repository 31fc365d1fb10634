# Lance xolpa-annees dans l'arbre de construction et compare sa sortie, octet
# pour octet (fins de ligne CR LF comprises), à la table livrée.
#
# Variables : OUTIL (l'exécutable), SORTIE (fichier à écrire),
# REFERENCE (data/tabas.dat).

foreach(var OUTIL SORTIE REFERENCE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "compare_annees.cmake : la variable ${var} manque.")
    endif()
endforeach()

execute_process(COMMAND ${OUTIL} ${SORTIE} RESULT_VARIABLE resultat)
if(NOT resultat EQUAL 0)
    message(FATAL_ERROR "xolpa-annees a échoué (code ${resultat}).")
endif()

execute_process(
    COMMAND ${CMAKE_COMMAND} -E compare_files ${SORTIE} ${REFERENCE}
    RESULT_VARIABLE difference)
if(NOT difference EQUAL 0)
    message(FATAL_ERROR
        "${REFERENCE} ne correspond plus à la sortie de xolpa-annees "
        "(${SORTIE}) : régénérer la table ou corriger l'outil.")
endif()
