# Text and barcode recognition of capture images.
add_library(VistrelRecognition STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TextRecognizer.cpp
)
target_include_directories(VistrelRecognition PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(VistrelRecognition PUBLIC orbel_platform Qt6::Gui)

# The sensitive-data detector: patterns over the recognised text of a capture and the redactions
# it suggests.
add_library(VistrelSensitive STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SensitiveDetector.cpp
)
target_include_directories(VistrelSensitive PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(VistrelSensitive PUBLIC VistrelDocument VistrelRecognition)
