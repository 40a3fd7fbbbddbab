target_link_libraries(${name} PRIVATE engine)
target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
