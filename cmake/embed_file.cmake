# SPDX-License-Identifier: GPL-3.0-or-later
if(EXISTS "${IN}")
  file(READ "${IN}" hex HEX)
else()
  set(hex "")
endif()
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
string(REGEX REPLACE "(([^,]*,){16})" "\\1\n  " body "${body}")
file(WRITE "${OUT}.tmp"
"#include <string_view>\n"
"namespace drux::embedded {\n"
"namespace { const char bytes[] = {\n  ${body}'\\0'};\n}\n"
"extern const std::string_view ${SYMBOL};\n"
"const std::string_view ${SYMBOL}(bytes, ${size});\n"
"}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
