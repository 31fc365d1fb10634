# Runs xolpa-annees in the build tree and compares its output, byte for byte
# (CR LF line ends included), with the shipped table.
#
# Variables: OUTIL (the executable), SORTIE (the file to write),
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
