add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/bindings ${CMAKE_CURRENT_BINARY_DIR}/bindings)
