# SPDX-License-Identifier: GPL-3.0-or-later
# drux_embed_text(<file> <symbol> <name>): a generated source that defines
# `extern const std::string_view drux::embedded::<symbol>` with the bytes of
# <file> (empty while the file does not exist yet).
function(drux_embed_text file symbol name)
  set(out ${CMAKE_BINARY_DIR}/embedded/${name}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake ${file}
    COMMENT "Embedding ${name}"
    VERBATIM)
endfunction()
