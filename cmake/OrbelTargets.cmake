# How every target is built. Libraries come from orbel_add_module, executables from
# orbel_add_program (test suites from orbel_add_test_suite in tests/, which builds on it), so a new
# folder gets the same settings by using them in place of add_library/add_executable:
#
#   orbel_add_module(BrowserKit SOURCES BrowserRules.cpp ...)
#   target_link_libraries(BrowserKit PUBLIC OrbelCore)
#
# Most compile time went into parsing Qt's headers again in every file. Two things keep it down:
# - one precompiled header (Qt and the standard library) compiled once and used by every target;
# - unity builds: sources are compiled in batches, so what the precompiled header leaves out is
#   parsed once per batch. Names in anonymous namespaces must therefore differ between the files of
#   one target.

# On for every target unless configured with -DCMAKE_UNITY_BUILD=OFF (and with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON, a build that shows a file missing an include).
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)

# Headers nearly every file includes. Project headers stay out on purpose: every edit of one would
# rebuild the whole tree.
set(ORBEL_PRECOMPILED_HEADERS
  <algorithm> <cmath> <functional> <map> <memory> <optional> <set> <utility> <vector>
  <QByteArray> <QColor> <QDateTime> <QDir> <QFile> <QFont> <QHash> <QIcon> <QImage> <QList>
  <QObject> <QPainter> <QPainterPath> <QPointF> <QPointer> <QRectF> <QSizeF> <QString>
  <QStringList> <QUrl>
  <QApplication> <QHBoxLayout> <QLabel> <QMenu> <QPushButton> <QVBoxLayout> <QWidget>
)

# orbel_add_precompiled_headers(<name> HEADERS ... [LIBS ...])
# A target that only compiles the given headers, for others to reuse (orbel_use_build_settings).
function(orbel_add_precompiled_headers name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  # CMake needs a source file to hang the precompiled header on.
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  # GCC ignores a precompiled header when a macro defined while compiling it is not defined in the
  # file that uses it. So it gets only Qt Core's definitions, which every target has, and reaches
  # the Gui and Widgets headers through their include folders alone.
  target_link_libraries(${name} PRIVATE Qt6::Core ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

orbel_add_precompiled_headers(orbel_precompiled HEADERS ${ORBEL_PRECOMPILED_HEADERS})

# orbel_use_build_settings(<target> [PRECOMPILED <headers target>])
function(orbel_use_build_settings target)
  cmake_parse_arguments(ARG "" "PRECOMPILED" "" ${ARGN})
  if(NOT ARG_PRECOMPILED)
    set(ARG_PRECOMPILED orbel_precompiled)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${ARG_PRECOMPILED})
endfunction()

# orbel_add_module(<name> SOURCES ...): a static library; headers are included by their path from
# the top of the tree ("OrbelCore/Theme.h").
function(orbel_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  orbel_use_build_settings(${name})
endfunction()

# orbel_add_program(<name> SOURCES ... [PRECOMPILED <headers target>])
function(orbel_add_program name)
  cmake_parse_arguments(ARG "" "PRECOMPILED" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  orbel_use_build_settings(${name} PRECOMPILED ${ARG_PRECOMPILED})
endfunction()

# orbel_add_loadable_module(<name> SOURCES ...): a part of the program the program loads itself on
# first use (platform/LoadableModule.h), built beside the program as <name>.so. It holds all the code
# it needs (nothing comes from the program) and shows only its entry point.
function(orbel_add_loadable_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/TavrinOrbel
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    # The shared precompiled header is built for the program (-fPIE), not for a shared object.
    DISABLE_PRECOMPILE_HEADERS ON)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()
