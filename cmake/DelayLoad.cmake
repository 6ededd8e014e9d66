# Delay-loaded system DLLs. The process maps them at the first call into each, not before
# wWinMain: the loader has less to map and attach before the entry point. What loads them
# (__delayLoadHelper2) is the CRT's, in libmingwex.
#
# GNU ld has no delay-load switch, so each DLL gets a delay-import library made by dlltool
# from a definition file generated out of the mingw-w64 import library
# (tools/delay-def.py): every function the import library offers is in it, so a function
# first used later is delay-loaded too rather than silently bound at start. These
# libraries come first on the link line; the ordinary import libraries after them supply
# only what is not an import (ws2_32's helper functions).
#
# lld (the clang tree) takes those libraries but merges their pointer table (.idata) into
# the read-only .rdata, where the helper cannot store what it loads; it gets its own
# switch instead, --delayload, over the ordinary import libraries.
#
# No worker thread may be the first to call into one of these DLLs: the thread that
# starts a worker loads what the worker needs first (fw::CModulePin).
set(LAUNCHER_DELAYED_LIBS comctl32 gdiplus ole32 oleaut32 shell32 shlwapi wininet ws2_32)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(LAUNCHER_DLLTOOL_MACHINE i386:x86-64)
  set(LAUNCHER_MINGW_TRIPLE x86_64-w64-mingw32)
else()
  set(LAUNCHER_DLLTOOL_MACHINE i386)
  set(LAUNCHER_MINGW_TRIPLE i686-w64-mingw32)
endif()
find_program(LAUNCHER_DLLTOOL NAMES ${LAUNCHER_MINGW_TRIPLE}-dlltool REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(LAUNCHER_DELAY_LIB_DIR ${CMAKE_BINARY_DIR}/delayimp)
set(LAUNCHER_DELAY_IMPORT_LIBS)

# launcher_delay_lib_from_def(<library name> <definition file> <dll file name> <output variable>)
# A rule that makes lib<library name>_delay.a from a definition file; its path goes to the
# output variable.
function(launcher_delay_lib_from_def name def dll out)
  set(lib ${LAUNCHER_DELAY_LIB_DIR}/lib${name}_delay.a)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LAUNCHER_DELAY_LIB_DIR}
    COMMAND ${LAUNCHER_DLLTOOL} -m ${LAUNCHER_DLLTOOL_MACHINE} -k -d ${def} -D ${dll} -y ${lib}
    DEPENDS ${def}
    COMMENT "Delay-import library of ${dll}" VERBATIM)
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# launcher_delay_import_lib(<dll base name> <import library> <output variable>)
# Rules that make lib<name>_delay.a out of the DLL's import library.
function(launcher_delay_import_lib name implib out)
  set(def ${LAUNCHER_DELAY_LIB_DIR}/${name}.def)
  add_custom_command(OUTPUT ${def}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LAUNCHER_DELAY_LIB_DIR}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/delay-def.py ${implib} ${name}.dll ${def}
    DEPENDS ${implib} ${CMAKE_SOURCE_DIR}/tools/delay-def.py
    COMMENT "Definitions of ${name}.dll from its import library" VERBATIM)
  launcher_delay_lib_from_def(${name} ${def} ${name}.dll lib)
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# launcher_link_delayed(<target> <definition file> <dll file name>)
# Links <target> to the DLL a definition file describes, delay-loaded: through a
# delay-import library with GNU ld, through an import library and --delayload with lld.
function(launcher_link_delayed target def dll)
  get_filename_component(name ${def} NAME_WE)
  if(CMAKE_EXE_LINKER_FLAGS MATCHES "-fuse-ld=lld")
    set(lib ${LAUNCHER_DELAY_LIB_DIR}/lib${name}.a)
    add_custom_command(OUTPUT ${lib}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${LAUNCHER_DELAY_LIB_DIR}
      COMMAND ${LAUNCHER_DLLTOOL} -m ${LAUNCHER_DLLTOOL_MACHINE} -k -d ${def} -D ${dll} -l ${lib}
      DEPENDS ${def}
      COMMENT "Import library of ${dll}" VERBATIM)
    target_link_options(${target} PRIVATE "LINKER:--delayload=${dll}")
  else()
    launcher_delay_lib_from_def(${name} ${def} ${dll} lib)
  endif()
  add_custom_target(${target}_${name} DEPENDS ${lib})
  add_dependencies(${target} ${target}_${name})
  target_link_libraries(${target} PRIVATE ${lib})
endfunction()

add_library(launcher_delayed_imports INTERFACE)
if(CMAKE_EXE_LINKER_FLAGS MATCHES "-fuse-ld=lld")
  foreach(name ${LAUNCHER_DELAYED_LIBS})
    target_link_options(launcher_delayed_imports INTERFACE "LINKER:--delayload=${name}.dll")
  endforeach()
else()
  foreach(name ${LAUNCHER_DELAYED_LIBS})
    find_library(LAUNCHER_IMPLIB_${name} NAMES lib${name}.a REQUIRED)
    launcher_delay_import_lib(${name} ${LAUNCHER_IMPLIB_${name}} lib)
    list(APPEND LAUNCHER_DELAY_IMPORT_LIBS ${lib})
  endforeach()
  add_custom_target(launcher_delay_import_libs DEPENDS ${LAUNCHER_DELAY_IMPORT_LIBS})
  # Whatever links this links the delay-import libraries (built first).
  target_link_libraries(launcher_delayed_imports INTERFACE ${LAUNCHER_DELAY_IMPORT_LIBS})
  add_dependencies(launcher_delayed_imports launcher_delay_import_libs)
  # GNU ld drops an import member's jump stub when only its __imp_ pointer is referenced,
  # and a delay-import pointer starts out pointing into that stub: a call through the
  # pointer (what __declspec(dllimport) compiles to) would jump to address 0. Without the
  # attribute every call goes through the stub, which stays. tests/imports checks that
  # every delay-import pointer starts at its stub.
  target_compile_definitions(launcher_delayed_imports INTERFACE "DECLSPEC_IMPORT=")
endif()
