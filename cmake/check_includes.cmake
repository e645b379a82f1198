# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DLIST=<file of paths> -DSTAMP=<file> -P check_includes.cmake
# Fails when a file of the list includes with a path that climbs out of its
# folder ("../"), which would reach past the layer's view of the tree; else
# touches STAMP. Run at build time, so an edit is caught by an incremental
# build as well as by a fresh configure.
file(STRINGS "${LIST}" files)
set(faults "")
foreach(f ${files})
  file(STRINGS "${f}" climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]\\.\\./")
  if(climbing)
    string(APPEND faults "${f}: an include climbs out of its folder: ${climbing}\n")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
file(TOUCH "${STAMP}")
