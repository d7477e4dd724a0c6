# toolkit_embed_files(<target> <function> FILES <file>... [NAMES <name>...])
#
# Builds files into <target>: a generated source of that target defines
#   std::span<const toolkit::EmbeddedFile> <function>();
# (<function> qualified by its namespaces, "vintrelsheaf::embedded_assets"), one entry per file in
# the order given, called by the matching NAMES entry or else by its file name
# (toolkit/embedded_file.hpp). The assembler reads the files themselves (.incbin) when that source
# is compiled, which happens again whenever one of them changes; nothing is turned into C++ text.
# Any path works, spaces and quotes included.
function(toolkit_embed_files target function)
  cmake_parse_arguments(PARSE_ARGV 2 embed "" "" "FILES;NAMES")
  if(embed_NAMES)
    list(LENGTH embed_FILES file_count)
    list(LENGTH embed_NAMES name_count)
    if(NOT file_count EQUAL name_count)
      message(FATAL_ERROR "toolkit_embed_files(${target} ${function}): ${file_count} files, ${name_count} names")
    endif()
  endif()

  string(REGEX MATCH "^(.*)::([^:]+)$" qualified "${function}")
  if(qualified)
    set(EMBED_NAMESPACE_OPEN "namespace ${CMAKE_MATCH_1} {")
    set(EMBED_NAMESPACE_CLOSE "}  // namespace ${CMAKE_MATCH_1}")
    set(EMBED_FUNCTION ${CMAKE_MATCH_2})
  else()
    set(EMBED_NAMESPACE_OPEN "")
    set(EMBED_NAMESPACE_CLOSE "")
    set(EMBED_FUNCTION ${function})
  endif()
  # The labels are the object file's own; they need only differ from the rest of this source.
  set(label toolkit_embedded_${EMBED_FUNCTION})

  set(EMBED_ASSEMBLY "")
  set(EMBED_DECLARATIONS "")
  set(entries "")
  set(paths "")
  set(index 0)
  foreach(file IN LISTS embed_FILES)
    get_filename_component(path "${file}" ABSOLUTE)
    list(APPEND paths "${path}")
    if(embed_NAMES)
      list(GET embed_NAMES ${index} name)
    else()
      get_filename_component(name "${path}" NAME)
    endif()
    # The path is a string of the assembler inside a string of C++: escaped for the one, then the
    # whole line for the other.
    string(REPLACE "\\" "\\\\" path_text "${path}")
    string(REPLACE "\"" "\\\"" path_text "${path_text}")
    set(line " .incbin \"${path_text}\"")
    string(REPLACE "\\" "\\\\" line "${line}")
    string(REPLACE "\"" "\\\"" line "${line}")
    string(REPLACE "\\" "\\\\" name_text "${name}")
    string(REPLACE "\"" "\\\"" name_text "${name_text}")
    set(begin ${label}_${index}_begin)
    set(end ${label}_${index}_end)
    # A zero byte follows each file's bytes, outside them, for readers that expect one.
    string(APPEND EMBED_ASSEMBLY
           "        \".balign 16\\n\"\n        \"${begin}:\\n\"\n        \"${line}\\n\"\n"
           "        \"${end}:\\n .byte 0\\n\"\n")
    string(APPEND EMBED_DECLARATIONS "extern const unsigned char ${begin}[], ${end}[];\n")
    string(APPEND entries "      {\"${name_text}\", {${begin}, ${end}}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  if(entries STREQUAL "")
    set(EMBED_BODY "  return {};")
  else()
    set(EMBED_BODY "  static const toolkit::EmbeddedFile files[] = {\n${entries}  };\n  return files;")
  endif()

  string(MAKE_C_IDENTIFIER "${function}" source_name)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/generated/${source_name}.cpp)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embedded_files.cpp.in ${source} @ONLY)
  target_sources(${target} PRIVATE ${source})
  # The compiler's dependency list does not name the files the assembler reads.
  set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${paths}")
endfunction()
