# Shared compile settings and small helpers for the subsystem libraries.

add_library(parlio_options INTERFACE)
target_compile_options(parlio_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)
if(PARLIO_WERROR)
  # GCC 12 takes the move of a std::variant held in a coroutine frame for a read of
  # uninitialised memory, depending on what it inlined: the same source fails in one build
  # configuration and not in another. That one warning stays a warning.
  target_compile_options(parlio_options INTERFACE -Werror -Wno-error=maybe-uninitialized)
endif()
# In a unity build a source is included by the batch's file, so GCC takes a test fixture of an
# anonymous namespace for one declared in a header and warns that the test derived from it
# uses a type of another unit; it does not.
if(CMAKE_UNITY_BUILD)
  target_compile_options(parlio_options INTERFACE -Wno-subobject-linkage)
endif()
target_compile_definitions(parlio_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
  QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)

# parlio_subsystem_sources(<out-var>) collects the C++ sources of the calling folder.
# Each subsystem folder globs its own files so that adding a file never edits a shared list.
function(parlio_subsystem_sources out)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# parlio_add_subdirectories(<name>...) adds each listed folder that exists and has a CMakeLists.txt.
function(parlio_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# parlio_qml_module(<target> URI <uri> LINKS <libs>... [EXCLUDE_DIRS <dir>...] [DEPENDS <uri>...]
#                   [COMPILED_AHEAD])
# A subsystem library that is also a QML module: C++ sources of the folder (types exposed
# with QML_ELEMENT / QML_SINGLETON) plus every .qml file under qml/ and every file under
# resources/. The QML files land under qrc:/qt/qml/<Uri as path>/. EXCLUDE_DIRS names
# sub-folders that belong to another library of the same subsystem. DEPENDS names the QML
# modules (URIs) whose C++ types this module's types use as property, argument or base types:
# the qmldir says so, so that qmllint resolves those types in this module's views.
# COMPILED_AHEAD compiles the module's views at build time (qmlcachegen) for a module whose
# views must show fast the first time a process needs them; the others load from source.
function(parlio_qml_module target)
  cmake_parse_arguments(M "COMPILED_AHEAD" "URI" "LINKS;EXCLUDE_DIRS;DEPENDS" ${ARGN})
  parlio_subsystem_sources(sources)
  foreach(dir IN LISTS M_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  file(GLOB_RECURSE qml_files CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
    "${CMAKE_CURRENT_SOURCE_DIR}/qml/*.qml")
  file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/*")
  foreach(file IN LISTS qml_files)
    get_filename_component(alias "${file}" NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS "${alias}")
  endforeach()
  # The module's qmldir and type information go where the tools look for its URI
  # (build/qml/Parlio/<Name>), so qmllint and qmlls resolve `import Parlio.<Name>`.
  string(REPLACE "." "/" uri_path "${M_URI}")
  # Not compiled ahead by default: with Qt 6.4 each view becomes a generated C++ file of its
  # own (about 150 more compilations, several minutes of a 2-core CI run); the views load from
  # source and qmllint (scripts/qmllint.sh) checks them instead.
  set(cachegen NO_CACHEGEN)
  if(M_COMPILED_AHEAD)
    set(cachegen "")
  endif()
  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target}
    URI ${M_URI}
    VERSION 1.0
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
    RESOURCE_PREFIX /qt/qml
    SOURCES ${sources}
    QML_FILES ${qml_files}
    RESOURCES ${resource_files}
    DEPENDENCIES QtQuick ${M_DEPENDS}
    ${cachegen})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${target} PUBLIC Qt6::Quick ${M_LINKS} PRIVATE parlio_options)
endfunction()

# parlio_import_qml_modules(<target> <module-target>...)
# Links the static QML plugins of the listed modules into an executable and imports them,
# with those of the Parlio QML modules they link (their views import those: Parlio.Hub.Types
# for the hub, the pages, the settings and the account views).
function(parlio_import_qml_modules target)
  set(modules "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending module)
    if(module IN_LIST modules)
      continue()
    endif()
    list(APPEND modules ${module})
    get_target_property(links ${module} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link MATCHES "^parlio_" AND TARGET ${link} AND TARGET ${link}plugin)
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(lines "// Generated: imports the static QML modules this executable uses.\n#include <QtQml/qqmlextensionplugin.h>\n")
  foreach(module IN LISTS modules)
    target_link_libraries(${target} PRIVATE ${module}plugin)
    get_target_property(uri ${module} QT_QML_MODULE_URI)
    string(REPLACE "." "_" plugin_class "${uri}")
    string(APPEND lines "Q_IMPORT_QML_PLUGIN(${plugin_class}Plugin)\n")
  endforeach()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_qml_imports.cpp")
  file(GENERATE OUTPUT "${file}" CONTENT "${lines}")
  target_sources(${target} PRIVATE "${file}")
endfunction()

# parlio_unity_keep_apart(<dir>) — for unity builds (CI's, which compile many sources as one
# unit to parse the Qt and GoogleTest headers once per batch instead of once per file):
# X11's headers define macros named Status, Bool, None and Always that break any source
# compiled after them in the same unit, so every source of the targets under <dir> that
# reaches X11's or xcb's headers (directly or through our two X11 headers) is compiled alone,
# and so is every source listed in cmake/unity-apart.txt.
function(parlio_unity_keep_apart dir)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/cmake/unity-apart.txt")
  file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/unity-apart.txt" listed REGEX "^[^#]")
  list(TRANSFORM listed PREPEND "${PROJECT_SOURCE_DIR}/")
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${source_dir}/${source}")
      endif()
      if(NOT EXISTS "${source}")
        continue()
      endif()
      file(STRINGS "${source}" apart REGEX "#include [<\"](X11/|xcb/|platform/x11_connection\\.h|platform/xcb_link\\.h)")
      if(apart OR source IN_LIST listed)
        set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    parlio_unity_keep_apart("${subdir}")
  endforeach()
endfunction()
