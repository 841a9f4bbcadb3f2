# Shared compile settings and small helpers for the subsystem libraries.

add_library(parlio_options INTERFACE)
target_compile_options(parlio_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)
if(PARLIO_WERROR)
  target_compile_options(parlio_options INTERFACE -Werror)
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
