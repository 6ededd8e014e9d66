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
# lld (the clang tree) would take those libraries but merges their pointer tables (.idata)
# into the read-only .rdata, where the helper cannot store what it loads. It has its own
# switch, --delayload, which works on import libraries of the short form llvm-dlltool
# makes (not on the mingw-w64 ones, which lld links as plain objects): the same
# definition files go through llvm-dlltool there.
#
# No worker thread may be the first to call into one of these DLLs: the thread that
# starts a worker loads what the worker needs first (fw::CModulePin).
set(LAUNCHER_DELAYED_LIBS advapi32 comctl32 gdiplus ole32 oleaut32 shell32 shlwapi urlmon wininet ws2_32)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(LAUNCHER_DLLTOOL_MACHINE i386:x86-64)
  set(LAUNCHER_MINGW_TRIPLE x86_64-w64-mingw32)
else()
  set(LAUNCHER_DLLTOOL_MACHINE i386)
  set(LAUNCHER_MINGW_TRIPLE i686-w64-mingw32)
endif()
if(CMAKE_EXE_LINKER_FLAGS MATCHES "-fuse-ld=lld")
  set(LAUNCHER_DELAY_WITH_LLD ON)
  find_program(LAUNCHER_LLVM_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool REQUIRED)
else()
  set(LAUNCHER_DELAY_WITH_LLD OFF)
  find_program(LAUNCHER_DLLTOOL NAMES ${LAUNCHER_MINGW_TRIPLE}-dlltool REQUIRED)
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(LAUNCHER_DELAY_LIB_DIR ${CMAKE_BINARY_DIR}/delayimp)

# launcher_delay_lib_from_def(<library name> <definition file> <dll file name> <output variable>)
# A rule that makes lib<library name>_delay.a from a definition file (a delay-import
# library for GNU ld, a short import library for lld's --delayload); its path goes to
# the output variable.
function(launcher_delay_lib_from_def name def dll out)
  set(lib ${LAUNCHER_DELAY_LIB_DIR}/lib${name}_delay.a)
  if(LAUNCHER_DELAY_WITH_LLD)
    set(make_lib ${LAUNCHER_LLVM_DLLTOOL} -m ${LAUNCHER_DLLTOOL_MACHINE} -k -d ${def} -D ${dll} -l ${lib})
  else()
    set(make_lib ${LAUNCHER_DLLTOOL} -m ${LAUNCHER_DLLTOOL_MACHINE} -k -d ${def} -D ${dll} -y ${lib})
  endif()
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LAUNCHER_DELAY_LIB_DIR}
    COMMAND ${make_lib}
    DEPENDS ${def}
    COMMENT "Delay-import library of ${dll}" VERBATIM)
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# launcher_delay_import_lib(<dll base name> <import library> <output variable>)
# Rules that make lib<name>_delay.a out of the DLL's mingw-w64 import library.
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

# launcher_delay_usage(<target> <INTERFACE|PRIVATE> <lib> <dll file name>)
# Links <target> to a library of launcher_delay_lib_from_def so that the DLL is delay-loaded.
function(launcher_delay_usage target scope lib dll)
  target_link_libraries(${target} ${scope} ${lib})
  if(LAUNCHER_DELAY_WITH_LLD)
    target_link_options(${target} ${scope} "LINKER:--delayload=${dll}")
  endif()
endfunction()

# launcher_link_delayed(<target> <definition file> <dll file name>)
# Links <target> to the DLL a definition file describes, delay-loaded.
function(launcher_link_delayed target def dll)
  get_filename_component(name ${def} NAME_WE)
  launcher_delay_lib_from_def(${name} ${def} ${dll} lib)
  add_custom_target(${target}_${name} DEPENDS ${lib})
  add_dependencies(${target} ${target}_${name})
  launcher_delay_usage(${target} PRIVATE ${lib} ${dll})
endfunction()

# Whatever links this links the delay-import libraries (built first), before the
# ordinary import libraries.
add_library(launcher_delayed_imports INTERFACE)
set(LAUNCHER_DELAY_IMPORT_LIBS)
foreach(name ${LAUNCHER_DELAYED_LIBS})
  find_library(LAUNCHER_IMPLIB_${name} NAMES lib${name}.a REQUIRED)
  launcher_delay_import_lib(${name} ${LAUNCHER_IMPLIB_${name}} lib)
  list(APPEND LAUNCHER_DELAY_IMPORT_LIBS ${lib})
  launcher_delay_usage(launcher_delayed_imports INTERFACE ${lib} ${name}.dll)
endforeach()
add_custom_target(launcher_delay_import_libs DEPENDS ${LAUNCHER_DELAY_IMPORT_LIBS})
add_dependencies(launcher_delayed_imports launcher_delay_import_libs)
if(NOT LAUNCHER_DELAY_WITH_LLD)
  # GNU ld drops an import member's jump stub when only its __imp_ pointer is referenced,
  # and a delay-import pointer starts out pointing into that stub: a call through the
  # pointer (what __declspec(dllimport) compiles to) would jump to address 0. Without the
  # attribute every call goes through the stub, which stays. tests/imports checks that
  # every delay-import pointer starts at its stub.
  target_compile_definitions(launcher_delayed_imports INTERFACE "DECLSPEC_IMPORT=")
endif()
