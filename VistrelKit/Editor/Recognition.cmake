# Text and barcode recognition of capture images.
orbel_add_module(VistrelRecognition SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TextRecognizer.cpp
)
target_link_libraries(VistrelRecognition PUBLIC orbel_platform Qt6::Gui)

# The sensitive-data detector: patterns over the recognised text of a capture and the redactions
# it suggests.
orbel_add_module(VistrelSensitive SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SensitiveDetector.cpp
)
target_link_libraries(VistrelSensitive PUBLIC VistrelDocument VistrelRecognition)
