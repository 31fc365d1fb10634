# The year table of XOLPA: the tool xolpa-annees works data/tabas.dat out
# again from the real count of days, and the test annees_regenere checks that
# the shipped file is, byte for byte, what the tool makes.
#
# Included from tools/CMakeLists.txt (the project must call enable_testing()
# for the test to be registered).

add_executable(xolpa-annees ${CMAKE_CURRENT_LIST_DIR}/xolpa-annees.cpp)
target_link_libraries(xolpa-annees PRIVATE xolpa_engine)

add_test(NAME annees_regenere
    COMMAND ${CMAKE_COMMAND}
        -DOUTIL=$<TARGET_FILE:xolpa-annees>
        -DSORTIE=${CMAKE_CURRENT_BINARY_DIR}/tabas-regeneree.dat
        -DREFERENCE=${PROJECT_SOURCE_DIR}/data/tabas.dat
        -P ${CMAKE_CURRENT_LIST_DIR}/compare_annees.cmake)
